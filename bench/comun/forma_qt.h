#pragma once
// The floor of a whole-window step: a bare Qt form with the same widgets as one of our record
// windows, filled from the raw SQLite reading of the rows the step shows.
//
// The form is built from a census of the real window, taken once on a shown window after its
// first load: every line edit, text box, check box, option button, spin or date box, combo
// (with the same items), label, button and item view (as a QTableWidget with the same number
// of columns and the same hidden ones), each visible or hidden as on the window. Widgets that
// belong to another widget (the line edit of a combo, the scroll bars of a view) are not
// counted. The census is taken again after a few steps: a field, box, combo or label whose
// content changed on the way is one the step writes; the others (captions, fields the sample
// never fills) stay as they are, as a hand-written form would leave them.
//
// Filling (`llenar`), as a plain Qt program would show a record: the window's title; each line
// edit, text box, check box, spin and date box, combo (current index) and label the step
// writes, from the fields of the main row in turn; each grid the step fills from the rows read
// for it (one item per cell, reused from one record to the next).
#include "crudo.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace bench {

// ---- Raw rows as text ----------------------------------------------------------------------

inline QString textoColumna(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(s, c));
    case SQLITE_NULL: return QString();
    default: {
        const void* t = sqlite3_column_text16(s, c);
        return QString(static_cast<const QChar*>(t), sqlite3_column_bytes16(s, c) / 2);
    }
    }
}

// The current row of `s`, every column as text.
inline QStringList filaTextos(sqlite3_stmt* s) {
    QStringList fila;
    const int n = sqlite3_column_count(s);
    fila.reserve(n);
    for (int c = 0; c < n; ++c) fila << textoColumna(s, c);
    return fila;
}
inline QStringList filaTextos(const crudo::Sentencia& s) { return filaTextos(s.s()); }

// Every row left in `s`.
inline QList<QStringList> filasTextos(crudo::Sentencia& s) {
    QList<QStringList> filas;
    while (s.paso()) filas << filaTextos(s);
    return filas;
}

// What one step shows: the title, the fields of the main row (and of the rows joined to it),
// and the rows of each grid, in the order of the form's grids (an empty slot leaves that
// grid as it is).
struct Lectura {
    QString titulo;
    QStringList campos;
    std::vector<std::optional<QList<QStringList>>> rejillas;
};

// ---- The census of a window ----------------------------------------------------------------

enum class Clase { Linea, Texto, Casilla, Opcion, Numero, Fecha, Combo, Etiqueta, Boton, Rejilla };

struct Pieza {
    Clase clase;
    bool visible = true;
    bool cambia = false;      // the content differs between two records
    QStringList elementos{};  // combos: the items
    int columnas = 0;         // grids
    QList<int> ocultas{};     // grids: hidden columns
    QString nombre{};         // for the census listing
    QString texto{};          // labels: the caption
    QString valor{};          // the content shown, to tell whether a step changes it
};

struct Censo {
    QSize tamano;
    std::vector<Pieza> piezas;
    int contar(Clase c) const {
        int n = 0;
        for (const Pieza& p : piezas) n += p.clase == c;
        return n;
    }
};

namespace detalle {
// True when `w` lies inside another counted widget (a combo's line edit, a view's editor...).
inline bool interior(QWidget* w, QWidget* ventana) {
    for (QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}
}  // namespace detalle

inline Censo censar(QWidget* ventana) {
    Censo c;
    c.tamano = ventana->size();
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (w->window() != ventana || detalle::interior(w, ventana)) continue;
        Pieza p{Clase::Linea};
        p.visible = w->isVisibleTo(ventana);
        p.nombre = w->objectName();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            p.clase = Clase::Linea;
            p.valor = e->text();
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            p.clase = Clase::Texto;
            p.valor = t->toPlainText();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            p.clase = Clase::Texto;
            p.valor = t->toPlainText();
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            p.clase = Clase::Casilla;
            p.valor = QString::number(b->checkState());
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            p.clase = Clase::Opcion;
            p.valor = QString::number(b->isChecked());
        } else if (auto* f = qobject_cast<QDateTimeEdit*>(w)) {
            p.clase = Clase::Fecha;
            p.valor = f->text();
        } else if (auto* n = qobject_cast<QAbstractSpinBox*>(w)) {
            p.clase = Clase::Numero;
            p.valor = n->text();
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            p.clase = Clase::Combo;
            for (int i = 0; i < cb->count(); ++i) p.elementos << cb->itemText(i);
            p.valor = QString::number(cb->currentIndex()) + cb->currentText();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            p.clase = Clase::Etiqueta;
            p.valor = p.texto = l->text();
        } else if (qobject_cast<QAbstractButton*>(w)) p.clase = Clase::Boton;
        else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            p.clase = Clase::Rejilla;
            p.columnas = v->model() ? v->model()->columnCount() : 1;
            if (auto* t = qobject_cast<QTableView*>(v))
                for (int k = 0; k < p.columnas; ++k)
                    if (t->isColumnHidden(k)) p.ocultas << k;
        } else continue;
        c.piezas.push_back(std::move(p));
    }
    return c;
}

// Marks the widgets whose content is not the same in `despues` (a census of the same window on
// another record).
inline void marcarCambios(Censo& antes, const Censo& despues) {
    for (size_t i = 0; i < antes.piezas.size() && i < despues.piezas.size(); ++i)
        if (antes.piezas[i].valor != despues.piezas[i].valor) antes.piezas[i].cambia = true;
}

// The census as text (RESTAURANTE_CENSO=1 prints it), to see what each floor holds.
inline void listarCenso(const char* nombre, const Censo& c) {
    static const char* const kClases[] = {"linea", "texto", "casilla", "opcion", "numero",
                                          "fecha", "combo", "etiqueta", "boton", "rejilla"};
    std::fprintf(stderr, "%s: %dx%d\n", nombre, c.tamano.width(), c.tamano.height());
    for (int k = 0; k < 10; ++k) {
        int escritos = 0;
        for (const Pieza& p : c.piezas) escritos += p.clase == Clase(k) && p.cambia;
        std::fprintf(stderr, "  %-9s %d (%d escritos por el paso)\n", kClases[k], c.contar(Clase(k)), escritos);
    }
    int r = 0;
    for (const Pieza& p : c.piezas) {
        if (p.clase == Clase::Rejilla)
            std::fprintf(stderr, "  rejilla %d '%s' columnas %d ocultas %d%s\n", r++, qPrintable(p.nombre), p.columnas,
                         int(p.ocultas.size()), p.visible ? "" : " (oculta)");
        if (p.clase == Clase::Etiqueta && p.cambia)
            std::fprintf(stderr, "  etiqueta que cambia '%s'\n", qPrintable(p.texto.left(40)));
        if (p.clase == Clase::Combo)
            std::fprintf(stderr, "  combo '%s' %d elementos%s\n", qPrintable(p.nombre), int(p.elementos.size()),
                         p.visible ? "" : " (oculto)");
    }
}

// ---- The bare form -------------------------------------------------------------------------

class FormaQt : public QWidget {
public:
    explicit FormaQt(const Censo& c) {
        auto* caja = new QVBoxLayout(this);
        auto* visibles = new QWidget;
        auto* ocultos = new QWidget(this);  // the pages the window does not show
        ocultos->hide();
        caja->addWidget(visibles);
        QGridLayout* rv = new QGridLayout(visibles);
        QGridLayout* ro = new QGridLayout(ocultos);
        int nv = 0, no = 0;
        for (const Pieza& p : c.piezas) {
            QWidget* w = nullptr;
            switch (p.clase) {
            case Clase::Linea: escribir(lineas_, new QLineEdit, p, w); break;
            case Clase::Texto: escribir(textos_, new QPlainTextEdit, p, w); break;
            case Clase::Casilla: escribir(casillas_, new QCheckBox("Casilla"), p, w); break;
            case Clase::Opcion: escribir(casillas_, new QRadioButton("Opción"), p, w); break;
            case Clase::Numero: escribir(numeros_, new QDoubleSpinBox, p, w); break;
            case Clase::Fecha: escribir(fechas_, new QDateEdit, p, w); break;
            case Clase::Combo: {
                auto* cb = new QComboBox;
                cb->addItems(p.elementos);
                escribir(combos_, cb, p, w);
                break;
            }
            case Clase::Etiqueta: {
                auto* l = new QLabel(p.texto);
                if (p.cambia) etiquetas_ << l;
                w = l;
                break;
            }
            case Clase::Boton: w = new QPushButton("Botón"); break;
            case Clase::Rejilla: {
                auto* t = new QTableWidget(0, p.columnas);
                for (int k : p.ocultas) t->setColumnHidden(k, true);
                rejillas_ << t;
                if (p.visible) caja->addWidget(t, 1);
                else ro->addWidget(t, 1000 + no++, 0, 1, 6);
                continue;
            }
            }
            if (p.visible) rv->addWidget(w, nv / 6, nv % 6), ++nv;
            else ro->addWidget(w, no / 6, no % 6), ++no;
        }
        resize(c.tamano);
    }

    void llenar(const Lectura& l) {
        setWindowTitle(l.titulo);
        const int n = int(l.campos.size());
        int k = 0;
        auto campo = [&]() -> const QString& {
            static const QString vacio;
            return n ? l.campos[k++ % n] : vacio;
        };
        for (QLineEdit* e : lineas_) e->setText(campo());
        for (QPlainTextEdit* t : textos_) t->setPlainText(campo());
        for (QAbstractButton* b : casillas_) b->setChecked(campo().toDouble() != 0);
        for (QDoubleSpinBox* s : numeros_) s->setValue(campo().toDouble());
        for (QDateEdit* d : fechas_) d->setDate(QDate::fromString(campo().left(10), Qt::ISODate));
        for (QComboBox* c : combos_)
            if (c->count()) c->setCurrentIndex(int(qHash(campo()) % uint(c->count())));
        for (QLabel* e : etiquetas_) e->setText(campo());
        for (size_t g = 0; g < l.rejillas.size() && g < size_t(rejillas_.size()); ++g)
            if (l.rejillas[g]) llenarRejilla(rejillas_[int(g)], *l.rejillas[g]);
    }

    int filas(int rejilla) const { return rejillas_.value(rejilla) ? rejillas_[rejilla]->rowCount() : -1; }

private:
    // `nuevo` becomes the form's widget for `p`; it is written by each step when the window's is.
    template <class W, class L>
    static void escribir(QList<L*>& lista, W* nuevo, const Pieza& p, QWidget*& w) {
        w = nuevo;
        if (p.cambia) lista << nuevo;
    }

    static void llenarRejilla(QTableWidget* t, const QList<QStringList>& filas) {
        t->setRowCount(int(filas.size()));
        const int cols = t->columnCount();
        for (int r = 0; r < filas.size(); ++r) {
            const QStringList& f = filas[r];
            for (int c = 0; c < cols; ++c) {
                const QString v = f.isEmpty() ? QString() : f[c % f.size()];
                if (QTableWidgetItem* it = t->item(r, c)) it->setText(v);
                else t->setItem(r, c, new QTableWidgetItem(v));
            }
        }
    }

    QList<QLineEdit*> lineas_;
    QList<QPlainTextEdit*> textos_;
    QList<QAbstractButton*> casillas_;
    QList<QDoubleSpinBox*> numeros_;
    QList<QDateEdit*> fechas_;
    QList<QComboBox*> combos_;
    QList<QLabel*> etiquetas_;
    QList<QTableWidget*> rejillas_;
};

}  // namespace bench
