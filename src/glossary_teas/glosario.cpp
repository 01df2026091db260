/*
 * Shows, edits, searches and prints glossary terms, leaving the general handling of records to the
 * base form. A description built before the window gives that form its table, key, queries, name
 * rule and toolbar, and the constructor then adds the two fields. The overrides move data between
 * those fields and a database row: clearing, showing, checking and writing. Toolbar entries of
 * this window arrive as text keys in menuPropio, which passes them on to the search or to one of
 * the two prints.
 */
#include "glosario.h"

#include "apariencia.h"

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/reloj_arena.h"
#include "shell/campos.h"
#include "shell/rotulos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>

namespace glosario {
namespace {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

const QString kTituloBusqueda = "Nombre del Término";

registro::DescripcionRegistro descripcionGlosario() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Glosario";
    d.titulo = "Glosario";
    d.tituloBusqueda = kTituloBusqueda;
    d.tituloNuevo = "Glosario - Nuevo término";
    d.mensajeVacia = "No hay ningún Término dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = -1;  // no right governs the glossary
    d.ayuda = "Ayuda/glosario/index.htm";
    d.sqlRegistros = Glosario::kSqlRegistros;
    d.tabla = "Glosario";
    d.columnaClave = "Id";
    // The typed term and the stored ones compared without the blanks at their ends, nor case.
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "termino";
    d.mensajeDuplicado = "Ya existe una definición para este Término";
    d.anchoTwips = 9060;
    d.altoTwips = 3630;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"imprimir_terminos", "Imprimir término"},
                                          {"imprimir_glosario", "Imprimir todo el Glosario de términos"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro", {{"Buscar_termino", "Buscar por Término"}})
              << BotonBarra::separador() << BotonBarra::hueco(3300);
    d.botones << registro::botonesNavegacion();
    return d;
}

// Common part of both prints. It carries no selection, which is how the whole glossary is printed;
// Imprimir_termino adds one to narrow the job to a single row.
informes::TrabajoImpresion trabajoGlosario() {
    informes::TrabajoImpresion t("glosario.rpt", "GLOSARIO DE TÉRMINOS");
    t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
    return t;
}

}  // namespace

// Built during static initialisation and read by descripcionGlosario, so no window may be
// constructed from another file's static initialiser. The comparison with '' also drops rows whose
// term is NULL, since it is not true for them.
const QString Glosario::kSqlRegistros =
    "SELECT * FROM [Glosario] WHERE [termino]<>'' ORDER BY " + plataforma::sqlOrdenNombre("termino");
const QString Glosario::kSqlBusqueda =
    "SELECT * FROM [Glosario] ORDER BY " + plataforma::sqlOrdenNombre("[termino]") + " ASC";

// The fields are created after the base constructor has finished; until then both pointers are
// null and the overrides that use them must not run. Positions have to stay within the 9060 by
// 3630 of the description: the picture ends at 7320 + 1605 = 8925 and the definition at 1710 +
// 1800 = 3510.
Glosario::Glosario(QWidget* padre) : registro::Formulario_registro(descripcionGlosario(), padre) {
    setWindowTitle(" Glosario de términos");
    fuenteVentana(this);
    colocar(etiqueta(this, "Datos generales", kRojoOscuro), 60, 480, 4000, 240);
    colocar(shell::regla(this, kRojoOscuro, 2), 0, 705, 9000, 30);
    colocar(shell::regla(this, kRojoOscuro, 1), 0, 750, 9000, 15);
    colocar(etiqueta(this, "Término", kAzulOscuro), 120, 840, 3000, 240);
    colocar(etiqueta(this, "Definición", kAzulOscuro), 120, 1440, 3000, 240);

    termino_ = new QLineEdit(this);
    termino_->setObjectName("Termino");
    shell::limitarLongitud(termino_, 50);
    colocar(termino_, 120, 1080, 8775, 300);
    registrarCampo(termino_, shell::kEnterTabula | shell::kSinApostrofo);
    registrarNombre(termino_);

    definicion_ = new QPlainTextEdit(this);
    definicion_->setObjectName("Definicion");
    definicion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colocar(definicion_, 120, 1710, 7080, 1800);
    registrarCampo(definicion_, shell::kTeclasNormales);

    QWidget* imagen = dibujo(this, false);
    imagen->setObjectName("Image1");
    colocar(imagen, 7320, 1710, 1605, 1560);
    setTabOrder(termino_, definicion_);
}

void Glosario::limpiar_pantalla() {
    termino_->clear();
    definicion_->clear();
}

// Both fields are set for every row, a NULL as empty text, so nothing of the previous record stays
// on screen.
void Glosario::mostrar_datos(plataforma::ConexionBD&, const QSqlRecord& fila) {
    const QVariant t = fila.value("termino"), d = fila.value("definición");
    termino_->setText(t.isNull() ? QString() : t.toString());
    definicion_->setPlainText(d.isNull() ? QString() : d.toString());
}

QWidget* Glosario::primerCampo() const { return termino_; }

bool Glosario::validarGuardado() {
    // Blanks alone count as empty, but the trimming serves only this test: " cacao " passes and
    // goes to escribirRegistro with its blanks.
    if (termino_->text().trimmed().isEmpty() || definicion_->toPlainText().trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Término", "Definición"}),
               Icono::Exclamacion, Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    return true;
}

QString Glosario::nombreTecleado() const { return termino_->text(); }

// Returns the key the record ends up under: the given id after an update, a new one after an
// insert. A null id skips the update. The two values keep one order for both statements, with the
// key last in the UPDATE and first in the INSERT; for id 7 the update binds term, definition, 7.
QVariant Glosario::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    const QVariantList valores{termino_->text(), definicion_->toPlainText()};
    // A stored term is written over; one that another copy of the program removed meanwhile is
    // added again, so that the edits on screen are not lost.
    if (!id.isNull() &&
        bd.ejecutar("UPDATE Glosario SET termino = ?, \"definición\" = ? WHERE Id = ?", valores + QVariantList{id}) > 0)
        return id;
    const qint64 clave = bd.siguienteId("Glosario", "Id");
    bd.ejecutar("INSERT INTO Glosario (Id, termino, \"definición\") VALUES (?, ?, ?)", QVariantList{clave} + valores);
    return clave;
}

// The keys must match, case included, those given to the drop-down buttons in descripcionGlosario;
// another key does nothing.
void Glosario::menuPropio(const QString& clave) {
    if (clave == "Buscar_termino") Buscar_termino();
    else if (clave == "imprimir_terminos") Imprimir_termino();
    else if (clave == "imprimir_glosario") Imprimir_glosario();
}

void Glosario::Buscar_termino() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        kTituloBusqueda, "Introduzca el nombre del término a localizar (basta con introducir las primeras letras):",
        QString(), shell::sqlNombresUnaVez("Glosario", "termino"), "termino", shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, 1);
    // A cancelled dialog, an empty answer or a lone "|" ends here and leaves the current record as
    // it is.
    if (r.cancelada || r.texto.isEmpty() || r.texto == "|") return;
    // Typed letters are matched literally ("50%" finds "50% de cacao").
    buscarRegistro(kSqlBusqueda, plataforma::sqlInicioNombre("termino"),
                   {plataforma::patronInicioNombre(r.texto)}, kTituloBusqueda);
}

QWidget* Glosario::Imprimir_termino() {
    plataforma::RelojArena espera;
    informes::TrabajoImpresion t = trabajoGlosario();
    // The filter takes the key as a whole number: record 12 gives "{Glosario.Id}= 12". A null key
    // would give 0.
    t.seleccion = "{Glosario.Id}= " + QString::number(Id_registro().toLongLong());
    // Released by hand because the destructor would run only after Lanzar_informe had returned.
    espera.liberar();
    return shell::Lanzar_informe(t);
}

QWidget* Glosario::Imprimir_glosario() { return shell::Lanzar_informe(trabajoGlosario()); }

void registrarVentanaGlosario() {
    // The lambda makes a new window without a parent at each call, so its caller has to take
    // charge of the object.
    shell::MDI::registrarVentana("Glosario", "Glosario de términos", [] { return new Glosario; });
}

}  // namespace glosario

#include "moc_glosario.cpp"
