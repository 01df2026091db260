#pragma once
#include "estado_guardado.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;

namespace plataforma {
class ConexionBD;
class ErrorBD;
}  // namespace plataforma
namespace shell {
class GrupoCampos;
}
namespace plataforma {
enum class Boton;
}

// The record window: a child window of the main window that shows one record of one query at
// a time, with a toolbar to create, save, delete, cancel, search and move to the first,
// previous, next and last record, a prompt that protects unsaved changes, the user's rights,
// the program-wide modify and delete keys, and a deferred first load. Each record window
// derives from `Formulario_registro`, describes itself with a `DescripcionRegistro` and fills
// in only what is its own: its fields, how a row is shown and cleared, its checks and how a
// record is written.
namespace registro {

class IndiceRegistros;

enum class TipoBoton { Boton, Desplegable, Separador, Hueco };

struct EntradaMenu {
    QString clave;
    QString texto;  // "-" for a separator line
};

// One toolbar button. The keys "Nuevo", "Guardar", "Borrar", "Primero", "Anterior",
// "Posterior", "Ultimo" and "Ayuda" are the pattern's own; any other key goes to the window.
struct BotonBarra {
    QString clave;
    QString ayuda;
    TipoBoton tipo = TipoBoton::Boton;
    QList<EntradaMenu> entradas{};  // drop-down entries
    int anchoTwips = 0;           // width of a placeholder
    bool fijoEnNuevo = false;     // keeps its state while a new record is entered
    bool activoEnDetalle = false; // enabled in the detail mode with editing

    static BotonBarra boton(const QString& clave, const QString& ayuda) { return {clave, ayuda}; }
    static BotonBarra desplegable(const QString& clave, const QString& ayuda, QList<EntradaMenu> entradas) {
        return {clave, ayuda, TipoBoton::Desplegable, std::move(entradas)};
    }
    static BotonBarra separador() { return {QString(), QString(), TipoBoton::Separador}; }
    static BotonBarra hueco(int anchoTwips) { return {QString(), QString(), TipoBoton::Hueco, {}, anchoTwips}; }
};

// Nuevo, Guardar, Borrar and a separator: the start of every record toolbar.
QList<BotonBarra> botonesEdicion();
// Primero, Anterior, Posterior, Ultimo, a separator and Ayuda: its end.
QList<BotonBarra> botonesNavegacion();

// What a record window says of its records' names.
enum class ReglaNombre {
    SinDeclarar,  // nothing said: a fault of the program
    Repetible,    // two records may share a name (a yield test, a portion control)
    Unico,        // a name belongs to one record: the save refuses another of the same name
};

// What one record window is.
struct DescripcionRegistro {
    QString nombre;        // the window's name in the registry ("Usuarios")
    QString titulo;        // the caption's first words ("Usuarios")
    QString tituloNuevo;   // caption while a new record is entered ("Usuarios - Nuevo usuario")
    QString mensajeVacia;  // shown when a new record starts on an empty table
    int modulo = -1;       // index in the rights arrays; -1: the window checks no rights
    QString ayuda;         // help page under the program folder ("Ayuda/usuarios/index.htm")
    // The title of the window's own search (its first, by name), which its "not found" carries;
    // a record another window asked for and this one does not find is told under it too.
    QString tituloBusqueda;
    QString sqlRegistros;  // the record query: which records are browsed and in which order
    QString tabla;         // the table the records are deleted from
    QString columnaClave;  // the column that identifies a record
    // Whether the window keeps its records' names unique. Every window says so: one that does
    // not, or says Unico without a name box (registrarNombre), or names a `columnaNombre` for a
    // name it lets repeat, is a fault of the program told at its first load
    // (plataforma::avisarReglaRota), and the tests walk the windows by what they say here.
    ReglaNombre reglaNombre = ReglaNombre::SinDeclarar;
    // Uniqueness: a record is refused when its typed name is the name of another record's
    // `columnaNombre` (plataforma::claveNombre: blanks of every kind at the ends, characters that
    // show nothing and letter case aside); empty when the window checks its names in its own save
    // (a client's name and surnames, a wine's name and volume) or keeps no such rule.
    QString columnaNombre;
    QString mensajeDuplicado;
    // The program's own text stored after the name typed ("TEINF"): the name compared is what
    // comes before it.
    QString sufijoNombre;
    // SQL condition on `tabla` (the program's own text) that limits the uniqueness rule to the
    // rows the window keeps; empty: every row of the table.
    QString condicionNombre;
    // What the record is made of, for the check of changes saved elsewhere (the record's own
    // row first); empty: its row of `tabla`, by `columnaClave`.
    QList<FilasRegistro> filasRegistro;
    int anchoTwips = 9000;
    int altoTwips = 6000;
    QList<BotonBarra> botones;
};

class Formulario_registro : public QWidget {
    Q_OBJECT
public:
    // Browse: a stored record on screen. Nuevo: a new record being entered. The two detail
    // states: another window opened this one at one record, to correct it or only to look.
    enum class Estado { Navegar, Nuevo, DetalleEdicion, DetalleConsulta };

    explicit Formulario_registro(DescripcionRegistro descripcion, QWidget* padre = nullptr);
    ~Formulario_registro() override;

    const DescripcionRegistro& descripcion() const { return d_; }

    // State of the window.
    const QString& SQL_registros() const { return sql_; }
    const QVariantList& valoresRegistros() const { return valores_; }
    void establecerSQL(const QString& sql, const QVariantList& valores = {});
    QVariant Id_registro() const { return id_; }
    int Num_registros() const { return num_; }
    bool Registro_modificado() const { return *modificado_; }
    void establecerModificado(bool si) { *modificado_ = si; }
    // The window's keyed lists with a source (registro::enlazarFuente) refilled where the file
    // changed since their last fill; run each time the window comes back to the front (there
    // without waiting for another program's lock: alVolverAlFrente). The entries shown and the
    // unsaved-changes flag stay. The number of lists refilled.
    int ponerListasAlDia();
    bool Fallo_al_guardar() const { return fallo_; }
    Estado estado() const { return estado_; }
    bool esNuevo() const { return estado_ == Estado::Nuevo; }
    QString Caption() const { return windowTitle(); }
    // The boxes that hold the record's name (registrarNombre).
    QList<QLineEdit*> cajasDeNombre() const;

    QToolBar* Toolbar1() const { return barra_; }
    QAction* boton(const QString& clave) const { return acciones_.value(clave); }
    QAction* entradaMenu(const QString& clave) const { return entradas_.value(clave); }
    QTimer* Timer1() const { return timer_; }
    QList<QWidget*> camposDatos() const;

    // Events: the first tick of the timer, a toolbar key, a drop-down entry. Each runs as one
    // command of the user: a database or file error it lets out is told and ends it there.
    void Timer1_Timer();
    // Another window shows this one at a record of its choosing: the first load never runs.
    void detenerPrimeraCarga();
    // A command of another window that showed this one at a record through one of its steps
    // (localizarId, mostrarPrimero, after detenerPrimeraCarga) and got false: the failure is told
    // once ("No se ha encontrado ningún registro coincidente." titled as the window's own search,
    // unless the step told an error since `erroresAntes`: plataforma::erroresAvisados), and a
    // window that shows no record (opened for it alone) closes. The caller never uses the window
    // again.
    void noMostradoParaOtraVentana(int erroresAntes);
    void pulsarBoton(const QString& clave);
    void pulsarMenu(const QString& clave);

    // Steps of the pattern. Each invokable step replaces the record on screen (by another
    // record, the same one read again, or an empty card) and settles its unsaved changes first,
    // through cederRegistro: no caller has to ask for them. Every step ends in the base's own
    // "show this record" or "start a new record", which check that the changes were settled:
    // one that was not is a broken rule (plataforma::avisarReglaRota), which fails any test.
    Q_INVOKABLE void Nuevo_registro();
    // Gives up a new record after its own question (the user asked to drop it).
    void Cancelar_nuevo();
    // The save with its frame: the modify key for a stored record, the window's checks, the
    // number boxes (shell::comprobarNumero), the uniqueness rule, the write in one transaction,
    // the caption and the toolbar. False when
    // it stopped without writing (`Fallo_al_guardar`). `silencioso` leaves out the
    // confirmation (a save on the way to another record). A stored record that was changed
    // or deleted elsewhere since it was shown is not overwritten unasked: the user chooses to
    // overwrite it, to reload it (the changes on screen are dropped) or to go back to it.
    bool Guardar_registro(bool silencioso = false);
    // The save the user asked for: with the add right for a new record and the modify right
    // for a stored one; a missing right is reported and counts as a failed save.
    bool guardarConPermiso(bool silencioso = false);
    // Deletes the record on screen after its own confirmation, and shows the next one.
    void Borrar_registro();
    // Navigation: before navigating, a save the user chose is silent.
    // A query that has no record left (another copy removed them all) starts a new record.
    Q_INVOKABLE void Ir_primer_registro();
    Q_INVOKABLE void Ir_registro_anterior();
    Q_INVOKABLE void Ir_registro_siguiente();
    Q_INVOKABLE void Ir_ultimo_registro();
    // The unsaved-changes prompt before an action of the window (a printout, a copy): true
    // when the action may go on: nothing to save, No, or Yes with a save that succeeded.
    // After No the typed work is given up: by the step of the same command that replaces the
    // record, or else when the command ends (the window shows the record again as stored, see
    // descartarCambios); until then an action of that command (a copy, a printout) still reads
    // the screen. Outside a command of the window's own toolbar it is given up at once.
    bool Preguntar_guardar_cambios(bool antesDeNavegar);

    // The one way to settle the unsaved changes before the record on screen is replaced:
    // they are asked about (without the right to save them the user is told they are dropped,
    // and they are given up as after No). False when the user cancelled or the save stopped:
    // the window keeps what it shows, typed work and state included. True: nothing was pending,
    // or the changes were saved or given up. Every step runs it first; a caller that does
    // several things to the window before showing a record may run it once itself, and the
    // step then asks nothing more.
    bool cederRegistro(bool antesDeNavegar = false);

    // Gives up the typed work at once: the window shows the record on screen again as stored
    // (for a new record, the record shown before it), or, when that one is gone, the first record
    // of the query, or a new empty record when the query has none. A database that cannot be
    // read leaves the typed work on screen as unsaved changes.
    void descartarCambios();

    // Shows the record with key `id` in the query `sql` (or the current one), which becomes
    // the window's record query. False when the user kept the record on screen, or when there is
    // no such record: the window then shows what it showed (without the changes given up).
    Q_INVOKABLE bool localizarId(const QVariant& id, const QString& sql = QString(),
                                 const QVariantList& valores = {});
    // Another window opens this one at one record: no first load, the toolbar of the detail
    // state, the record shown once the unsaved changes on screen are settled; false, with the
    // window as it was, when the user keeps them, and when the record is not there or cannot be
    // read (told once: "No se ha encontrado ningún registro coincidente." titled as the window's
    // own search, or the database's message). Without `sql`, a record outside the window's current query is looked for in its
    // whole query. A window opened for it alone, which has nothing to show, closes: a caller
    // that gets false never uses the window again (it may be gone once a message box was open).
    Q_INVOKABLE bool abrirDetalle(const QVariant& id, bool conEdicion, const QString& sql = QString(),
                                  const QVariantList& valores = {});
    // The search frame: `sql` becomes the record query, and the first of its records whose
    // key is among those that `condicion` (SQL on the table, with bound values) selects is
    // shown; none: "No se ha encontrado ningún registro coincidente." titled `tituloAviso`.
    Q_INVOKABLE bool buscarRegistro(const QString& sql, const QString& condicion, const QVariantList& valores,
                                    const QString& tituloAviso);

    // Paints the data fields, `foco` with the focus colours.
    void Formatear_control(QWidget* foco);

    // The right of the window's area ('A' add, 'M' modify, 'B' delete, 'I' print).
    bool tienePermiso(char derecho) const;

signals:
    void registroGuardado();

protected:
    // Where a step finds its record in the record query, on the open connection `bd`.
    // `Actual`: the record with key `clave`; `Primero`, `Ultimo`: ends of the query;
    // `Anterior`, `Siguiente`: the record before or after the one with key `clave` (the same
    // record at either end; from the first record when `clave` is no longer in the query).
    enum class Paso { Actual, Primero, Anterior, Siguiente, Ultimo };
    struct Situacion {
        bool hallada = false;  // false: empty query, or no record with that key (`Actual`)
        QSqlRecord fila;
        int posicion = 0;      // 0-based place in the record query
        int total = 0;         // rows of the record query
    };
    // The default walks the rows of the record query; a window over a large table answers
    // with keyed queries instead.
    virtual Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave);
    // The keyed answer: the order from `indice` (brought up to date with the file), and only
    // the row shown read, by `sqlFila` ("SELECT * FROM T WHERE KEY = ?").
    Situacion situarPorIndice(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave, IndiceRegistros& indice,
                              const QString& sqlFila);

    // What each window fills in.
    virtual void cargar_listas() {}
    // After ponerListasAlDia refilled some of the window's lists.
    virtual void listasPuestasAlDia() {}
    virtual void limpiar_pantalla() = 0;
    // The clearing before a step that shows another record (mostrar_datos follows when the
    // record is found; if not, limpiar_pantalla runs after all). A window may leave out what
    // its mostrar_datos always writes whole, so that those widgets are not cleared and set
    // again at every step.
    virtual void limpiarAntesDeMostrar() { limpiar_pantalla(); }
    // Shows `fila` (the current row of the record query) on the window's fields; `bd` is open.
    virtual void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) = 0;
    virtual QWidget* primerCampo() const { return nullptr; }
    // What a new record needs from the database (lists, defaults), read before the card is
    // cleared; false (the window has said why) leaves the window as it was.
    virtual bool leerAntesDeNuevo() { return true; }
    // After the empty card of a new record is ready (defaults, grids).
    virtual void prepararNuevo() {}
    // The window's checks before writing, in order; each failure shows its own message and
    // returns false.
    virtual bool validarGuardado() { return true; }
    // The text typed as the record's name, for the uniqueness rule.
    virtual QString nombreTecleado() const { return QString(); }
    // Writes the screen into the database (inside the save's transaction); `id` is the key of
    // the stored record, or null for a new one. Returns the key the record now has.
    virtual QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) = 0;
    // False while a save writes the screen as another record (a copy): the stored record is
    // then not written over, and nothing is compared with it.
    virtual bool escribeSobreElRegistro() const { return true; }
    // After a save wrote the record, before its confirmation: the window shows what was stored
    // where the screen held something else (a blank choice stored as its default). The number
    // boxes already show the values they saved (shell::mostrarValorGuardado).
    virtual void mostrarGuardado() {}
    // The confirmation after a save with changes.
    virtual QString mensajeGuardado() const { return "Información guardada correctamente."; }
    // A record deleted elsewhere that the user chose to store again (kBorradoFuera, "Sí") and
    // that the write stored as a new one (`id` its new key): what the user is told of the record
    // stored, where they know it by a number or by what it holds ("... con el número 1003"),
    // read inside the save's transaction; the confirmation says it after its own text. Empty
    // (the default) where the record keeps what the user knows it by.
    virtual QString mensajeGuardadoDeNuevo(plataforma::ConexionBD&, const QVariant&) { return QString(); }
    // The delete guards, after the confirmation: false stops the delete (the guard tells why).
    virtual bool guardiasBorrado(plataforma::ConexionBD&) { return true; }
    virtual void borrarFila(plataforma::ConexionBD& bd, const QVariant& id);
    // The window's own toolbar keys and drop-down entries.
    // Runs first on every toolbar key and menu entry, however it was given (mouse, keyboard,
    // code): a window commits its open cell editors here.
    virtual void antesDeBoton() {}
    virtual void botonPropio(const QString&) {}
    virtual void menuPropio(const QString&) {}
    // A save made in the detail mode with editing: the window closes.
    virtual void guardadoEnDetalle();
    // The detail mode with editing: back to the stored record.
    virtual void cancelarCorrecciones();

    // Fields: every change marks the record as changed, the focus paints them, and the keys
    // follow `opciones` (shell::OpcionTeclas). With `marcaCambios` false the window marks the
    // field's changes itself (a change that counts only in some states).
    void registrarCampo(QWidget* campo, int opciones, bool marcaCambios = true);
    // A box that holds the record's name (or part of it): a save first makes it the name as
    // stored (plataforma::nombreGuardado), so the name is stored, compared and shown so.
    void registrarNombre(QLineEdit* caja);
    // A window whose flag other windows consult keeps it outside.
    void enlazarIndicador(bool* externo);
    // Geometry in twips, counted from the window's top left corner (the toolbar included).
    void colocar(QWidget* w, int x, int y, int ancho, int alto) const;

    // The query `sql` (or the current one) becomes the record query and its first record is
    // shown. None: the window stays as it was, and `avisoVacia` (when given) is shown titled
    // `tituloAviso`. False when nothing was shown.
    Q_INVOKABLE bool mostrarPrimero(const QString& sql, const QVariantList& valores,
                                    const QString& avisoVacia = QString(), const QString& tituloAviso = QString());
    void aplicarEstado(Estado e);
    // Changes on screen that the user has no right to save (the add right for a new record, the
    // modify right for a stored one): the user is told they are not saved, and they are given up
    // as after No to the unsaved-changes question. True when it told so. Every key that leaves
    // the record (and a copy's) runs it before its question.
    bool avisoCambiosSinPermiso();
    // The window itself has just rewritten the record on screen outside the save (in a step of
    // its own): the stored state it compares at the next save is read again.
    void releerEstadoGuardado();
    void avisarErrorBD(const plataforma::ErrorBD& e);
    bool mismaClave(const QVariant& a, const QVariant& b) const;

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void cerrarMarco();
    // The window has come back to the front (its activation, or the MDI area's): inside Qt's
    // delivery of it nothing waits or reads events, so the lists are brought up to date reading
    // without waiting; a file another program holds now, or a job under way, is tried again a
    // moment later (one try pending at a time), until they are read.
    void alVolverAlFrente();
    // ponerListasAlDia; `enUso` says whether the file could not be read because another program
    // holds it.
    int leerListasAlDia(bool* enUso);
    // Reaches the base's private steps without their question: the test of the rule they check.
    friend struct AccesoPruebas;

    // The steps without their question, for the base's own use once the changes are settled.
    enum class Movimiento { Primero, Anterior, Siguiente, Ultimo };
    void mover(Movimiento m);
    // The base's own "start a new record" and "show this record": every step ends in one of
    // them, and each first checks that the changes on screen were settled.
    void empezarNuevo();
    bool mostrarClave(const QVariant& id, const QString& sql, const QVariantList& valores);
    // Shows the record `s` (read on `bd`) in place of what the screen held; a new record is left.
    void mostrarRegistro(plataforma::ConexionBD& bd, const Situacion& s);
    // A record failed to show after the screen was cleared: the stored record shown before is
    // read again whole, or else the window starts an empty new record. Either way the window is
    // bound to what it shows: a save never writes a cleared screen over a stored record.
    void volverTrasLecturaFallida();
    bool recuperando_ = false;
    // The rule of the two above: changes on screen were saved, or given up, or the user chose
    // what becomes of them in the command under way; anything else is told as a broken rule.
    void comprobarCambiosResueltos(const char* paso) const;
    // The unsaved-changes question itself (the one place that asks it).
    plataforma::Boton preguntarCambios();
    QByteArray leerEstadoGuardado(plataforma::ConexionBD& bd, const QVariant& id) const;
    // The uniqueness rule: another record already bears the name typed.
    bool nombreRepetido(plataforma::ConexionBD& bd, bool nuevo);
    // Takes the blanks off the ends of the names typed: the boxes changed, with what they held.
    QList<std::pair<QPointer<QLineEdit>, QString>> recortarNombres();
    // The declared name rule against what the window registered (DescripcionRegistro::reglaNombre).
    void comprobarReglaNombre() const;
    // The record `destino` of the record query (or the first one, or a new record when the
    // query is empty), after the record on screen is gone or its changes were dropped. An
    // empty query is said as at the first load when `avisarVacia`. False when the database
    // could not be read (the error was told; the screen is as it was).
    bool mostrarTrasPerderRegistro(const QVariant& destino, bool avisarVacia);
    // A step found nothing to show: what the screen holds, when it was settled in the command
    // under way (given up or saved) or put there by the caller since, is replaced by the record
    // as stored (descartarCambios); typed work nobody asked about stays.
    void sinDestino();
    // The typed work the user chose not to save is given up when the window's toolbar command
    // under way ends (unless a step of it showed a record), or at once outside one.
    void programarDescarte();
    void atenderBoton(const QString& clave);
    void construirBarra();

    DescripcionRegistro d_;
    QString sql_;
    QVariantList valores_;
    QVariant id_;
    int num_ = 0;
    bool propio_ = false;
    bool* modificado_ = &propio_;
    bool fallo_ = false;
    // The stored state of the record on screen when it was shown or last saved; none for a
    // new record.
    std::optional<QByteArray> guardado_;
    // The stored record shown when the new record on screen was started (null: none).
    QVariant idAntesDeNuevo_;
    Estado estado_ = Estado::Navegar;
    bool colocada_ = false;
    bool activacionEnlazada_ = false;  // the MDI area's activation reaches ponerListasAlDia
    QTimer* listasPendientes_ = nullptr;  // the next try of alVolverAlFrente
    bool cargaPendiente_ = true;
    bool cerrando_ = false;
    // The unsaved changes were settled (saved, or to be dropped: the user answered No) in the
    // command under way: a step that then replaces the record asks nothing more. Showing
    // another record, the end of a toolbar command, or (outside one) the end of the current
    // event ends it.
    bool cedido_ = false;
    // The user chose not to keep the changes on screen: they are given up when the command ends.
    bool descartePendiente_ = false;
    bool cerrada_ = false;  // the window accepted its close
    int ordenes_ = 0;       // toolbar commands under way
    void marcarCedido();
    class EnOrden {
    public:
        explicit EnOrden(Formulario_registro& f);
        ~EnOrden();
        EnOrden(const EnOrden&) = delete;
        EnOrden& operator=(const EnOrden&) = delete;

    private:
        Formulario_registro& f_;
    };

    QToolBar* barra_ = nullptr;
    QHash<QString, QAction*> acciones_;
    QHash<QString, QAction*> entradas_;
    QList<QAction*> ordenBotones_;
    QTimer* timer_ = nullptr;
    shell::GrupoCampos* campos_ = nullptr;
    QList<QPointer<QLineEdit>> nombres_;
};

// True when some row of `tabla` (a table or a view of the program) holds `clave` in `columna`:
// the test that guards a delete.
bool Registro_relacionado(plataforma::ConexionBD& bd, const QVariant& clave, const QString& tabla,
                          const QString& columna);

// The messages of the pattern.
inline const QString kMensajeCambios = "El registro se ha visto modificado.\n\n¿Desea guardar los cambios?";
inline const QString kSinPermisoModificar = "No tiene permiso para modificar registros.";
inline const QString kSinPermisoAnadir = "No tiene permiso para añadir nuevos registros.";
inline const QString kSinPermisoEliminar = "No tiene permiso para eliminar registros.";
inline const QString kNoEncontrado = "No se ha encontrado ningún registro coincidente.";
// The save's question when the stored record changed, or was deleted, since it was shown.
inline const QString kCambiadoFuera =
    "Este registro se ha modificado desde otra ventana o desde otro puesto después de mostrarse en pantalla.\n\n"
    "¿Desea sobrescribir esos cambios con los datos de la pantalla?\n\n"
    "   - Sí: se guardan los datos de la pantalla.\n"
    "   - No: se descartan los cambios y se muestra el registro guardado.\n"
    "   - Cancelar: se vuelve a la pantalla sin guardar.";
inline const QString kBorradoFuera =
    "Este registro se ha eliminado desde otra ventana o desde otro puesto después de mostrarse en pantalla.\n\n"
    "¿Desea guardarlo de nuevo con los datos de la pantalla?\n\n"
    "   - Sí: se guarda de nuevo con los datos de la pantalla.\n"
    "   - No: se descartan los datos de la pantalla.\n"
    "   - Cancelar: se vuelve a la pantalla sin guardar.";

}  // namespace registro
