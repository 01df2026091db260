/*
 * Fills a grid with the dishes of one stored carta, lets the user enter portions and step
 * priorities in it, and prints the result. A single-shot timer started by the constructor triggers
 * the load, which reads the carta named by Id_carta_control through filasControl. From then on the
 * grid cells themselves hold the portions and priorities: the double click and the quick fill
 * change them, and the print reads them back as texts. Printing stages those texts in
 * Rdos_consultas as the preparation step of the print job. A reload rebuilds the rows, so each
 * dish starts again at 0 portions and one star.
 */
#include "control_cartas.h"

#include "impresion_carta.h"
#include "menus/consultas_menu.h"
#include "menus/formulario_composicion.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/tipografia.h"
#include "platform/ventanas.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"
#include "shell/rotulos.h"

#include <QFrame>
#include <QHeaderView>
#include <algorithm>
#include <limits>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace cartas {

// Read when the load runs, not when the window is built, so a change made between the two is still
// picked up.
qint64 Id_carta_control = 0;

namespace {

using plataforma::px;

// Column 0 stays empty, and columns 1 and 2 carry the IdMenuficha and idficha keys as text.
// kCtlColumnas is the column count, so a new column goes before it and also needs a width in
// Preparar_tabla_fichas.
enum ColControl { kCtlNombre = 3, kCtlClasif = 4, kCtlRaciones = 5, kCtlPrioridad = 6, kCtlColumnas = 7 };

QTableWidgetItem* centrada(const QString& t) {
    QTableWidgetItem* c = shell::celdaTexto(t);
    c->setTextAlignment(Qt::AlignCenter);
    return c;
}

}  // namespace

// Headings come from comparing each row with the one before, not from grouping. Stored texts
// Carnes, Carnes, Postres, Carnes therefore give three headings and four dishes, seven rows in
// all, with Carnes headed twice.
QList<FilaControl> filasControl(plataforma::ConexionBD& bd, qint64 idCarta) {
    QList<FilaControl> r;
    QSqlQuery q = bd.consulta("SELECT IdMenuficha, idficha, clasif FROM Carta_fichas WHERE IdMenu = ? "
                              "ORDER BY orden ASC, IdMenuficha ASC",
                              {idCarta});
    QString anterior;
    bool primera = true;
    while (plataforma::siguienteFila(q)) {
        const QString clasif = q.value(2).toString();
        // `primera` is needed because an empty first classification equals the initial `anterior`
        // and would get no heading. The comparison uses the stored text, so "Carnes" followed by
        // "CARNES" makes two headings that read the same.
        if (primera || clasif != anterior) {
            FilaControl c;
            c.clasificacion = true;
            c.texto = clasif.toUpper();
            r << c;
        }
        primera = false;
        anterior = clasif;
        FilaControl d;
        d.idMenuFicha = q.value(0).toLongLong();
        d.idFicha = q.value(1).toLongLong();
        d.texto = menus::Nombre_Ficha(bd, d.idFicha);
        d.clasif = clasif.toUpper();
        r << d;
    }
    return r;
}

// A negative count is shown as 0.
QString textoRaciones(qint64 n) {
    return plataforma::textoValor(plataforma::TipoValor::Entero, double(std::max<qint64>(n, 0)));
}

QString siguientePrioridad(const QString& actual) {
    static const QStringList ciclo{"*", "**", "***", "****"};
    const int i = ciclo.indexOf(actual);
    // "****" is at index 3, and (3 + 1) % 4 = 0 leads back to "*". The -1 for an unknown text has
    // to be caught first, since the same sum would also give 0 and turn that text into "*".
    return i < 0 ? actual : ciclo.at((i + 1) % ciclo.size());
}

// The grouped supplier order stages its rows in the same table, so the old rows must go before the
// new ones are written. The confirmation comes last, so an insert that throws never confirms a
// half-written sheet.
void prepararControl(plataforma::ConexionBD& bd, const QList<FilaImpresa>& filas) {
    plataforma::Transaccion t(bd);
    bd.ejecutar("DELETE FROM Rdos_consultas");
    auto valor = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
    for (const FilaImpresa& f : filas)
        bd.ejecutar("INSERT INTO Rdos_consultas (Columna_1, Columna_2, Columna_3) VALUES (?, ?, ?)",
                    {valor(f.nombre), valor(f.raciones), valor(f.prioridad)});
    t.confirmar();
}

// ---------------------------------------------------------------------------------------------

Control_cartas::Control_cartas(QWidget* padre) : QWidget(padre) {
    setObjectName("Control_cartas");
    setWindowTitle(" Control de Raciones de la Carta");
    setFixedSize(px(13545) - 10, px(6900));
    setFont(plataforma::fuente("Comic Sans MS", 8.25));
    const QString rojo = "rgb(64, 0, 0)";
    shell::seccion(this, "Composición de la Carta", 120, 120, 10800, rojo);
    // Row 0 holds the column titles, so dish and heading rows start at 1, as do the loops over the
    // grid.
    fichas_ = new QTableWidget(1, kCtlColumnas, this);
    fichas_->setObjectName("Fichas");
    shell::prepararRejilla(fichas_);
    fichas_->setGeometry(px(150), px(510), px(10755), px(6240));
    shell::seccion(this, "Fichas de la Carta", 11160, 120, 2160, rojo);
    auto nota = [this](const QString& t, int x, int y, int ancho, int alto) {
        return menus::nota(this, t, x, y, ancho, alto);
    };
    nota("* Para modificar el Nº de raciones de una ficha, hacer doble click sobre la celda correspondiente", 11160,
         480, 2100, 700);
    nota("* Para modificar la prioridad de una ficha, hacer doble click sobre la celda correspondiente hasta que la "
         "prioridad deseada aparezca en pantalla",
         11160, 1200, 2100, 1000);
    // The legend of the priorities ends where the notes above it end, inside the window.
    nota("*", 11520, 2280, 300, 240);
    nota("****", 12580, 2280, 500, 240);
    auto* puntos = new QFrame(this);
    puntos->setStyleSheet("border-top: 1px dotted rgb(0, 0, 128);");
    puntos->setGeometry(px(11760), px(2370), px(780), 2);
    nota("Prioridad Baja", 11160, 2520, 1000, 240)->setAlignment(Qt::AlignCenter);
    nota("Prioridad Alta", 12260, 2520, 1000, 240)->setAlignment(Qt::AlignCenter);
    rellenar_ = shell::botonImagen(this, "Rellenar_num_raciones", "Introducir Nº de raciones de forma rápida",
                                   QStyle::SP_FileDialogListView, 12300, 6180);
    imprimir_ = shell::botonImagen(this, "Imprimir", "Imprimir Control de la carta", QStyle::SP_DialogSaveButton,
                                   12870, 6180);
    // Each a command of the user, through the seam every window's commands pass.
    plataforma::conectarOrden(rellenar_, &QToolButton::clicked, this, &Control_cartas::Rellenar_num_raciones_Click);
    plataforma::conectarOrden(imprimir_, &QToolButton::clicked, this, &Control_cartas::Imprimir_Click);
    plataforma::conectarOrden(fichas_, &QTableWidget::cellDoubleClicked, this, &Control_cartas::dobleClic);
    // Done once here so that the titles are in place during the 200 ms before the first load.
    Preparar_tabla_fichas();
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");  // the first load, as every window's
    timer_->setSingleShot(true);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The load rethrows a session error, and an exception must not leave a slot into Qt's
        // event loop, so it is caught and told here.
        plataforma::ejecutarAvisandoErrores([this] {
            Preparar_tabla_fichas();
            Visualizar_composicion_Carta();
        });
    });
    timer_->start();
}

// Can run again on a filled grid: setItem takes ownership of the new title cell and deletes the
// one it replaces.
void Control_cartas::Preparar_tabla_fichas() {
    fichas_->setItem(0, kCtlNombre, shell::celdaTitulo(fichas_, "Fichas de Producción"));
    fichas_->setItem(0, kCtlRaciones, shell::celdaTitulo(fichas_, "Nº raciones"));
    fichas_->setItem(0, kCtlPrioridad, shell::celdaTitulo(fichas_, "Prioridad"));
    for (int c : {int(kCtlNombre), int(kCtlRaciones), int(kCtlPrioridad)})
        fichas_->item(0, c)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Indexed by column number; a width of 0 means hidden. That leaves the name, the portions and
    // the priority visible, while the two keys and the classification stay in the row unseen.
    const int twips[kCtlColumnas] = {0, 0, 0, 8100, 0, 1200, 1200};
    for (int c = 0; c < kCtlColumnas; ++c) {
        fichas_->setColumnHidden(c, twips[c] == 0);
        if (twips[c] > 0) fichas_->setColumnWidth(c, px(twips[c]));
    }
}

void Control_cartas::Visualizar_composicion_Carta() {
    // If the load is called directly before the timer fires, the pending load is cancelled; it
    // would otherwise run later and wipe counts already entered.
    timer_->stop();
    plataforma::RelojArena reloj;
    QList<FilaControl> filas;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // Checked and read in one read transaction: the sheet shows one state of the file.
        const plataforma::LecturaComprobada lectura(bd);
        // The rows are collected in full before the grid is touched, so a failed read leaves the
        // sheet as it was.
        filas = filasControl(bd, Id_carta_control);
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;  // told as every refused session is
        // `reloj` would last until the method ends, so it is released before the error is shown.
        reloj.liberar();
        plataforma::avisarErrorBD(e);
        return;
    }
    // Keeps the title row and drops the rest, so a second load replaces the rows instead of adding
    // to them.
    fichas_->setRowCount(1);
    for (const FilaControl& f : filas) {
        const int r = fichas_->rowCount();
        fichas_->insertRow(r);
        // item() returns null for a cell that was never set, and the code below and the edit
        // methods dereference it. Heading rows keep these empty texts in the portions and priority
        // columns.
        for (int c = 0; c < kCtlColumnas; ++c) fichas_->setItem(r, c, shell::celdaTexto(QString()));
        if (f.clasificacion) {
            fichas_->setItem(r, kCtlNombre, centrada(f.texto));
            shell::pintarCabecera(fichas_, r);
            continue;
        }
        fichas_->item(r, 1)->setText(QString::number(f.idMenuFicha));
        fichas_->item(r, 2)->setText(QString::number(f.idFicha));
        fichas_->setItem(r, kCtlNombre, centrada(f.texto));
        fichas_->item(r, kCtlClasif)->setText(f.clasif);
        // The "0" also marks the row as a dish: the quick fill and the print skip rows whose
        // portions cell is empty.
        QTableWidgetItem* raciones = shell::celdaTexto("0");
        raciones->setTextAlignment(Qt::AlignCenter);
        raciones->setBackground(Qt::white);
        fichas_->setItem(r, kCtlRaciones, raciones);
        QTableWidgetItem* prioridad = shell::celdaTexto("*");
        prioridad->setTextAlignment(Qt::AlignCenter);
        QFont fp = prioridad->font();
        fp.setPointSize(8);
        prioridad->setFont(fp);
        fichas_->setItem(r, kCtlPrioridad, prioridad);
    }
}

// Asks for one dish's portions and writes them to its cell. A cancelled dialog, or the text "|",
// sets `cancelada`, returns false and leaves the cell as it was. `fila` must be a row whose
// portions cell has an item.
bool Control_cartas::preguntarRaciones(int fila, const QString& defecto, bool* cancelada) {
    const plataforma::Respuesta r = shell::Preguntar_Importe(
        "Control de Cartas - Nº raciones",
        "A continuación, introduzca el Nº de raciones de '" + shell::textoCelda(fichas_, fila, kCtlNombre) + "':",
        plataforma::TipoValor::Entero, defecto);
    *cancelada = r.cancelada || r.texto == "|";
    if (*cancelada) return false;
    // Counts are 32-bit: a larger answer keeps the largest count.
    const double n = r.texto.trimmed().isEmpty() ? 0.0 : plataforma::LeerNumero(r.texto.trimmed());
    const qint64 entero = std::clamp<qint64>(plataforma::CLng(n), 0, std::numeric_limits<qint32>::max());
    fichas_->item(fila, kCtlRaciones)->setText(textoRaciones(entero));
    return true;
}

void Control_cartas::dobleClic(int fila, int columna) {
    if (fila < 1 || fila >= fichas_->rowCount()) return;
    const QString t = shell::textoCelda(fichas_, fila, columna);
    // Heading rows stop here, because their portions and priority cells are empty.
    if (t.isEmpty()) return;
    if (columna == kCtlRaciones) {
        bool cancelada = false;
        preguntarRaciones(fila, t, &cancelada);
    } else if (columna == kCtlPrioridad) {
        fichas_->item(fila, kCtlPrioridad)->setText(siguientePrioridad(t));
    }
}

// Asks for each dish in grid order. Cancelling ends the whole round but keeps the answers already
// given: with five dishes, cancelling at the third leaves the first two changed.
void Control_cartas::Rellenar_num_raciones_Click() {
    for (int f = 1; f < fichas_->rowCount(); ++f) {
        if (shell::textoCelda(fichas_, f, kCtlRaciones).isEmpty()) continue;
        // Moves the selection along, so the grid shows which dish the question is about.
        fichas_->setCurrentCell(f, kCtlRaciones);
        bool cancelada = false;
        // The default is "0" and not the current count, so accepting it unchanged resets a dish
        // that already had portions.
        preguntarRaciones(f, "0", &cancelada);
        if (cancelada) return;
    }
}

void Control_cartas::Imprimir_Click() {
    QList<FilaImpresa> filas;
    for (int f = 1; f < fichas_->rowCount(); ++f) {
        // Drops the headings only. A dish left at "0" is not blank and is printed.
        if (shell::textoCelda(fichas_, f, kCtlRaciones).trimmed().isEmpty()) continue;
        filas.append({shell::textoCelda(fichas_, f, kCtlNombre), shell::textoCelda(fichas_, f, kCtlRaciones),
                      shell::textoCelda(fichas_, f, kCtlPrioridad)});
    }
    // The carta's name as the carta window shows it now; "-" when that window is closed.
    QString nombre = "-";
    if (QWidget* w = plataforma::ventanaCargada("Cartas"))
        if (auto* n = w->findChild<QLineEdit*>("nombre")) nombre = n->text();
    // One job from the click: the rows written, then the layout.
    try {
        // The function holds `filas` by reference, so it is valid only while this method is
        // running.
        shell::Lanzar_informe_preparado(trabajoControlCarta(nombre), [&filas] {
            plataforma::RelojArena reloj;
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            prepararControl(bd, filas);
            return true;
        });
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;
        plataforma::avisarErrorBD(e);
    }
}

void registrarVentanaControlCartas() {
    // The key and the title repeat the object name and window title set in the constructor,
    // leading space included; change them together.
    shell::MDI::registrarVentana("Control_cartas", " Control de Raciones de la Carta", [] { return new Control_cartas; });
}

}  // namespace cartas

#include "moc_control_cartas.cpp"
