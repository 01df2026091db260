/*
 * Puts the para blocks of a sheet in a new order, a block being a header row with the rows below
 * it. The entry point runs the silent save, picks the model of the tab shown, asks for an order
 * through the prompt dialog and rebuilds the model from whole blocks. The order travels as
 * numbers, not names: the dialog returns item numbers, these become header row numbers, and the
 * model moves the blocks those rows head. Row numbers hold only while the model is unchanged, so
 * repeated paras are joined before the header rows are listed.
 */
#include "ordenar_paras.h"

#include "editor_ficha.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/globales.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace fichas {

namespace {

// The blocks of a grid: each header row with the rows below it up to the next header.
// Rows before the first header form a block of their own (header -1).
template <typename Fila>
QList<QList<Fila>> bloques(const QList<Fila>& filas, QList<int>* cabeceras) {
    // The result and `cabeceras` run in parallel, so the list passed in must be empty. Rows line,
    // header, line, line, header give blocks of 1, 3 and 1 rows with headers -1, 1 and 4. Only the
    // first block can carry -1.
    QList<QList<Fila>> r;
    for (int i = 0; i < filas.size(); ++i) {
        // The isEmpty test opens a block for a first row that is no header; without it last()
        // would run on an empty list.
        if (filas[i].cabecera || r.isEmpty()) {
            r.append(QList<Fila>());
            cabeceras->append(filas[i].cabecera ? i : -1);
        }
        r.last().append(filas[i]);
    }
    return r;
}

template <typename Fila>
QList<int> filasCabecera(const QList<Fila>& filas) {
    QList<int> r;
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].cabecera) r << i;
    return r;
}

// Every row comes out exactly once, whatever `orden` holds, so a short or faulty order can't lose
// lines. With headers at rows 0, 3 and 5, the order {5, 0} gives the blocks of 5, 0 and 3.
template <typename Fila>
QList<Fila> reordenar(const QList<Fila>& filas, const QList<int>& orden) {
    QList<int> cabeceras;
    const QList<QList<Fila>> bs = bloques(filas, &cabeceras);
    QList<Fila> r;
    QList<bool> puesto(bs.size(), false);
    // Rows standing before any header stay first.
    for (int b = 0; b < bs.size(); ++b)
        if (cabeceras[b] < 0) {
            r << bs[b];
            puesto[b] = true;
        }
    for (int fila : orden) {
        // The lookup is by header row number. A -1 in the order would find the headerless block,
        // but that one is already placed and is skipped.
        const int b = int(cabeceras.indexOf(fila));
        if (b < 0 || puesto[b]) continue;  // a row that heads no block, or given twice
        r << bs[b];
        puesto[b] = true;
    }
    // Blocks the order doesn't name follow at the end in their present sequence; an empty order
    // therefore leaves the rows as they were.
    for (int b = 0; b < bs.size(); ++b)
        if (!puesto[b]) r << bs[b];
    return r;
}

// The one key by which the join on screen and the renumbering in the database decide that two
// texts are the same para; both must go on using it to agree.
QString clave(const QString& para) { return plataforma::claveNombre(para); }

}  // namespace

// ---- Models ---------------------------------------------------------------------------------

QList<int> ModeloComposicion::cabeceras() const { return filasCabecera(filas_); }

void ModeloComposicion::reordenarParas(const QList<int>& orden) { filas_ = reordenar(filas_, orden); }

// Compares the header texts exactly as texto() gives them, not through clave().
bool ModeloComposicion::hayParasRepetidos() const {
    QStringList vistos;
    for (const FilaComposicion& f : filas_) {
        if (!f.cabecera) continue;
        if (vistos.contains(f.texto(kColNombre))) return true;
        vistos << f.texto(kColNombre);
    }
    return false;
}

void ModeloComposicion::unirParasRepetidos() {
    QList<int> cabs;
    const QList<QList<FilaComposicion>> bs = bloques(filas_, &cabs);
    QList<FilaComposicion> r;
    // Keys in ascending order of the para text, each para's lines in the order they stand.
    QStringList paras;
    QHash<QString, QList<FilaComposicion>> lineas;
    QHash<QString, FilaComposicion> cabecera;
    for (int b = 0; b < bs.size(); ++b) {
        if (cabs[b] < 0) {
            r << bs[b];
            continue;
        }
        const QString k = clave(bs[b].first().texto(kColNombre));
        // The first header met for a key is the one kept; the headers of later blocks with that
        // key are dropped.
        if (!paras.contains(k)) {
            paras << k;
            cabecera.insert(k, bs[b].first());
        }
        // mid(1) leaves the header out, since it goes back in once per para. A header without
        // lines still makes an entry here and keeps its place in the grid.
        lineas[k] << bs[b].mid(1);
    }
    std::stable_sort(paras.begin(), paras.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& k : paras) r << cabecera.value(k) << lineas.value(k);
    filas_ = r;
}

QList<int> ModeloElaboraciones::cabeceras() const { return filasCabecera(filas_); }

void ModeloElaboraciones::reordenarParas(const QList<int>& orden) { filas_ = reordenar(filas_, orden); }

// ---- Database -------------------------------------------------------------------------------

void Romper_orden(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    plataforma::Transaccion t(bd);
    // Sorting by para brings the lines of one para together, which the single comparison with the
    // row before relies on. The line id settles the sequence within a para.
    QSqlQuery q = bd.consulta(QString("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %5 ASC, %1 ASC")
                                  .arg(plataforma::nombreSql(j.colLineaId), plataforma::nombreSql(j.colLineaPara),
                                       plataforma::nombreSql(j.lineas), plataforma::nombreSql(j.colLineaFicha),
                                       plataforma::sqlOrdenNombre(plataforma::nombreSql(j.colLineaPara))),
                              {idFicha});
    // The new ordinals are gathered first and written after the reading ends, so no UPDATE touches
    // the table while the query is still walking through it.
    QList<std::pair<qint64, qint64>> cambios;
    QString visto;
    // Needed because `visto` starts empty: a first para with an empty key would otherwise look
    // like a repetition and get ordinal 0 instead of 1.
    bool primero = true;
    qint64 n = 0;
    while (plataforma::siguienteFila(q)) {
        const QString para = clave(q.value(1).toString());
        if (primero || para != visto) {
            visto = para;
            primero = false;
            ++n;
        }
        // All lines of a para share its ordinal: the keys a, a, b give 1, 1, 2.
        cambios.append({q.value(0).toLongLong(), n});
    }
    const QString sql = QString("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(plataforma::nombreSql(j.lineas), plataforma::nombreSql(j.colLineaOrden),
                                 plataforma::nombreSql(j.colLineaId));
    // An exception from one of these updates leaves the function before confirmar(), so the
    // renumbering is confirmed only as a whole.
    for (const auto& [id, orden] : cambios) bd.ejecutar(sql, {orden, id});
    t.confirmar();
}

// ---- The click ------------------------------------------------------------------------------

namespace {

// The dialog through the seam; the new order as list item numbers, or nothing on a cancel.
std::optional<QList<int>> preguntarOrden(const QString& titulo, const QString& pregunta, const QStringList& paras,
                                         const QString& nombre) {
    // Registering on each call is harmless: a handler already present for this kind, such as one a
    // test has put there, stays in place.
    registrarDialogoOrdenarParas();
    plataforma::Peticion p;
    p.tipo = kPeticionOrdenarParas;
    p.titulo = titulo;
    p.texto = pregunta;
    p.lista = paras;
    p.datos.insert("nombre", nombre);
    p.botones = plataforma::Botones::AceptarCancelar;
    const plataforma::Respuesta r = plataforma::preguntar(p);
    // A cancel gives no value at all, which differs from an accepted empty list; the caller stops
    // only on the former.
    if (r.cancelada || r.boton == plataforma::Boton::Cancelar) return std::nullopt;
    QList<int> orden;
    for (const QVariant& v : r.valor.toList()) orden << v.toInt();
    return orden;
}

// Lists the paras of a grid model, asks for their order and rebuilds the model; false on a
// cancel. The list's entries point at header rows, so two headers of one name keep their own
// rows.
template <typename Modelo, typename Texto>
bool ordenarModelo(Modelo& m, const QString& nombre, const QString& titulo, const QString& pregunta, Texto texto) {
    // Item i of the list stands for row cabs[i], both when the texts are gathered and when the
    // answer is read, so the model must not change while the dialog is open. With headers at rows
    // 0, 4 and 7, the answer {2, 0, 1} becomes rows {7, 0, 4}.
    const QList<int> cabs = m.cabeceras();
    QStringList paras;
    for (int f : cabs) paras << texto(f);
    const auto orden = preguntarOrden(titulo, pregunta, paras, nombre);
    if (!orden) return false;
    QList<int> filas;
    // A number outside the list is dropped before it can index `cabs`; reordenar() then puts the
    // block left unnamed at the end.
    for (int i : *orden)
        if (i >= 0 && i < cabs.size()) filas << cabs[i];
    m.reordenarParas(filas);
    return true;
}

}  // namespace

bool Ordenar_paras_fichas(const JuegoTablasFicha& juego, EditorFicha& editor, const std::function<bool()>& guardarSilencioso,
                          const std::function<qint64()>& idFicha, const QString& nombreDialogo,
                          const std::function<void()>& renumerada) {
    editor.confirmarEdiciones();
    // The count taken before the save tells two kinds of false apart. If it has changed, an error
    // was reported and the command ends; if not, the sheet merely wasn't stored and the ordering
    // goes on with the grid on screen.
    const int errores = plataforma::erroresAvisados();
    // An empty function counts as a sheet that wasn't stored.
    const bool guardada = guardarSilencioso ? guardarSilencioso() : false;
    // A save that the database refused (and said so) ends the command: the sheet stays as it was.
    if (!guardada && plataforma::erroresAvisados() != errores) return false;
    const int tab = editor.Solapas()->currentIndex();
    bool aceptado = false;
    if (tab == 1) {
        ModeloElaboraciones& m = editor.elaboraciones();
        aceptado = ordenarModelo(m, nombreDialogo, "Ordenar elaboraciones de la ficha",
                                 "Indique el orden que quiere dar a los distintos 'Paras' que hay en las "
                                 "elaboraciones de la " + editor.textos().registro + ":",
                                 [&m](int f) { return m.fila(f).texto; });
        if (aceptado) editor.Elaboraciones()->mostrar();
        editor.Activar_y_desactivar_botones_elaboraciones();
    } else if (tab == 0) {
        ModeloComposicion& m = editor.composicion();
        if (m.hayParasRepetidos()) {
            // 0 stands for no stored sheet and leads to the join on screen. The id is asked for
            // only after a save that returned true.
            const qint64 id = guardada && idFicha ? idFicha() : 0;
            bool reparada = false;
            if (id > 0) {
                // Stored: renumbered in the database and read again, once.
                try {
                    plataforma::ConexionBD bd(shell::Ruta_base_datos);
                    Romper_orden(bd, juego, id);
                    m.cargar(LecturaFicha::composicion(bd, juego, id), shell::Simbolo_moneda);
                    // Set only after both the renumbering and the reading have gone through. A
                    // database error in either is reported and leaves it false, so the join on
                    // screen takes over.
                    reparada = true;
                    if (renumerada) renumerada();
                } catch (const plataforma::ErrorBD& e) {
                    plataforma::avisarErrorBD(e);
                }
            }
            // Not stored (or a sheet whose para texts differ only in case): joined on screen.
            if (!reparada || m.hayParasRepetidos()) m.unirParasRepetidos();
            editor.Calcular_coste_de_la_ficha();
        }
        aceptado = ordenarModelo(m, nombreDialogo, "Ordenar composición de la ficha",
                                 "Indique el orden que quiere dar a los distintos 'Paras' que hay en la "
                                 "composición de la " + editor.textos().registro + ":",
                                 [&m](int f) { return m.fila(f).texto(kColNombre).toUpper(); });
        if (aceptado) editor.Productos()->mostrar();
        editor.Activar_y_desactivar_botones();
    } else {
        return false;
    }
    emit editor.modificado();
    return aceptado;
}

// ---- The dialog -----------------------------------------------------------------------------

DialogoOrdenarParas::DialogoOrdenarParas(const QString& titulo, const QString& pregunta, const QStringList& paras,
                                         QWidget* padre, const QString& nombre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    using plataforma::twipsAPixeles;
    setObjectName(nombre);
    setWindowTitle(titulo);
    setFixedSize(twipsAPixeles(5040), twipsAPixeles(3210 - 400));
    move(twipsAPixeles(shell::PosX_dialogos), twipsAPixeles(1560));

    pregunta_ = new QLabel(pregunta, this);
    pregunta_->setObjectName("Pregunta");
    pregunta_->setWordWrap(true);
    pregunta_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pregunta_->setGeometry(twipsAPixeles(120), twipsAPixeles(240), twipsAPixeles(3660), twipsAPixeles(1035));

    lista_ = new QListWidget(this);
    lista_->setObjectName("Lista");
    lista_->setGeometry(twipsAPixeles(120), twipsAPixeles(1680) - 20, twipsAPixeles(4335), twipsAPixeles(1425) - 20);
    for (int i = 0; i < paras.size(); ++i) {
        auto* it = new QListWidgetItem(paras[i], lista_);
        // The item carries its number in the given list, so orden() can tell items of the same
        // text apart wherever they have been moved.
        it->setData(Qt::UserRole, i);
    }
    // No row is current at the start, so the move buttons do nothing until one is chosen.
    lista_->setCurrentRow(-1);
    // The list is as wide as its longest para (a name takes up to 50 characters), a scroll bar
    // included; the window and its buttons make room for it.
    int ancho = lista_->width();
    const int margen = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista_) + 1) +
                       2 * lista_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista_);
    for (const QString& p : paras) ancho = std::max(ancho, lista_->fontMetrics().horizontalAdvance(p) + margen);
    // `ancho` starts at the list's present width, so this is 0 when all texts fit and never
    // negative. The window grows by it and the buttons placed below shift right by the same
    // amount.
    const int extra = ancho - lista_->width();
    lista_->resize(ancho, lista_->height());
    setFixedSize(width() + extra, height());
    lista_->installEventFilter(this);
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { lista_->setToolTip(it->text()); });

    auto* aceptar = new QPushButton("&Aceptar", this);
    aceptar->setObjectName("Command1");
    aceptar->setGeometry(twipsAPixeles(3840) + extra, twipsAPixeles(120), twipsAPixeles(1095), twipsAPixeles(375));
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancelar = new QPushButton("&Cancelar", this);
    cancelar->setObjectName("Command2");
    cancelar->setGeometry(twipsAPixeles(3840) + extra, twipsAPixeles(600), twipsAPixeles(1095), twipsAPixeles(375));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* subir = new QToolButton(this);
    subir->setObjectName("Subir_para");
    subir->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    subir->setToolTip("Subir Para seleccionado");
    subir->setGeometry(twipsAPixeles(4560) + extra, twipsAPixeles(1680) - 20, twipsAPixeles(375), twipsAPixeles(375));
    connect(subir, &QToolButton::clicked, this, &DialogoOrdenarParas::Subir_para_Click);
    auto* bajar = new QToolButton(this);
    bajar->setObjectName("Bajar_para");
    bajar->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    bajar->setToolTip("Bajar Para seleccionado");
    bajar->setGeometry(twipsAPixeles(4560) + extra, twipsAPixeles(2160) - 20, twipsAPixeles(375), twipsAPixeles(375));
    connect(bajar, &QToolButton::clicked, this, &DialogoOrdenarParas::Bajar_para_Click);
}

// Reads the stored numbers from top to bottom: for the list A, B, C with C moved up once, the
// result is {0, 2, 1}.
QList<int> DialogoOrdenarParas::orden() const {
    QList<int> r;
    for (int i = 0; i < lista_->count(); ++i) r << lista_->item(i)->data(Qt::UserRole).toInt();
    return r;
}

void DialogoOrdenarParas::Subir_para_Click() {
    const int i = lista_->currentRow();
    // A current item may be unselected, so both are checked. Row 0 has nowhere to go, and -1 means
    // no current row.
    if (i <= 0 || !lista_->currentItem() || !lista_->currentItem()->isSelected()) return;
    // takeItem() hands the item over without deleting it and insertItem() gives it back to the
    // list, so its text and number move along with it.
    QListWidgetItem* it = lista_->takeItem(i);
    lista_->insertItem(i - 1, it);
    // The moved item becomes current again, so repeated clicks carry the same para further.
    lista_->setCurrentRow(i - 1);
}

void DialogoOrdenarParas::Bajar_para_Click() {
    const int i = lista_->currentRow();
    if (i < 0 || i >= lista_->count() - 1 || !lista_->currentItem() || !lista_->currentItem()->isSelected()) return;
    QListWidgetItem* it = lista_->takeItem(i);
    // The list is one item shorter after takeItem(), so i + 1 lands just past the former
    // neighbour. With three items and row 1 taken, position 2 is the end of the list.
    lista_->insertItem(i + 1, it);
    lista_->setCurrentRow(i + 1);
}

bool DialogoOrdenarParas::eventFilter(QObject* o, QEvent* e) {
    if (o == lista_ && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Both the main Enter key and the one on the number pad accept. Returning true keeps the
        // key from the list itself.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void registrarDialogoOrdenarParas() {
    if (plataforma::hayManejador(kPeticionOrdenarParas)) return;
    plataforma::registrarManejador(kPeticionOrdenarParas, [](const plataforma::Peticion& p) {
        DialogoOrdenarParas d(p.titulo, p.texto, p.lista, QApplication::activeWindow(),
                              p.datos.value("nombre", QString("Ordenar_paras_fichas")).toString());
        // Closing the window counts as a cancel too, since only accept() gives Accepted.
        if (d.exec() != QDialog::Accepted) return plataforma::Respuesta::cancelar();
        plataforma::Respuesta r;
        // The numbers travel as a QVariantList because preguntarOrden() reads the answer back with
        // toList().
        QVariantList v;
        for (int i : d.orden()) v << i;
        r.valor = v;
        return r;
    });
}

}  // namespace fichas

#include "moc_ordenar_paras.cpp"
