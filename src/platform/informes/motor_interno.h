#pragma once
// What the report engine's own files share: the records of a query kept in memory, the values a
// band sees, the blocks a band is laid out into and the compositor that walks a report's records
// into pages. Only the engine's files include it (motor.h is the engine's interface).
#include "motor.h"

#include "platform/bd.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>

namespace informes {

class Seleccion;

namespace interno {

// Marks of the page number and the page count in a laid-out text, replaced once the pages are
// known.
inline const QString kMarcaPagina = QStringLiteral("\x01P\x01");
inline const QString kMarcaPaginas = QStringLiteral("\x01N\x01");

// The report's data could not be read: said so, then why (in use, damaged, ...) and the
// engine's own text.
ErrorInforme errorDeDatos(const QString& informe, const plataforma::ErrorBD& e,
                          const char* frase = "No se han podido leer los datos del informe «%1».");

// ---------------------------------------------------------------------------------------
// Query results kept in memory.

struct Filas {
    QStringList columnas;
    QHash<QString, int> indice;  // lower-case name → column
    QVector<QVector<QVariant>> filas;
    mutable QHash<int, QVector<double>> acumulados;  // column → prefix sums
    mutable QHash<int, QVector<int>> noNulos;

    int columna(const QString& nombre) const { return indice.value(nombre.toLower(), -1); }
    QVariant valor(int fila, const QString& nombre) const {
        const int c = columna(nombre);
        if (c < 0 || fila < 0 || fila >= filas.size()) return {};
        return filas[fila][c];
    }
    double suma(int col, int ini, int fin) const {
        auto it = acumulados.find(col);
        if (it == acumulados.end()) {
            QVector<double> a(filas.size() + 1, 0.0);
            for (int i = 0; i < filas.size(); ++i) a[i + 1] = a[i] + filas[i][col].toDouble();
            it = acumulados.insert(col, a);
        }
        return (*it)[fin] - (*it)[ini];
    }
    int cuenta(int col, int ini, int fin) const {
        if (col < 0) return fin - ini;
        auto it = noNulos.find(col);
        if (it == noNulos.end()) {
            QVector<int> a(filas.size() + 1, 0);
            for (int i = 0; i < filas.size(); ++i) a[i + 1] = a[i] + (filas[i][col].isNull() ? 0 : 1);
            it = noNulos.insert(col, a);
        }
        return (*it)[fin] - (*it)[ini];
    }
};

bool vacio(const QVariant& v);
bool verdadero(const QVariant& v);
// A value as a number, when it is one (a number, a yes/no, a text that reads as a number).
bool comoNumero(const QVariant& v, double* d);

// Replaces `:nombre` (a named value) and `:@n` (a formula field) by `?`, outside quotes.
QString sustituirParametros(const QString& sql, const std::function<QVariant(const QString&)>& valorDe,
                            QVariantList& valores);

// ---------------------------------------------------------------------------------------
// The values a band sees.

struct Ambito {
    const Definicion* def = nullptr;
    const TrabajoImpresion* trabajo = nullptr;
    const TrabajoSubinforme* sub = nullptr;  // values of a subreport (null: the main report)
    const Filas* filas = nullptr;
    int fila = -1;
    int ini = 0, fin = 0;  // range of the totals
    QString* moneda = nullptr;

    QVariant columna(const QString& n) const { return filas ? filas->valor(fila, n) : QVariant(); }
    QString formula(int n) const {
        const QMap<int, QString>& f = sub ? sub->formulas : trabajo->formulas;
        return f.value(n);
    }
    QVariant valorNombrado(const QString& n) const {
        const ValorNombrado* v = nullptr;
        if (sub)
            for (const auto& x : sub->valores)
                if (x.nombre.compare(n, Qt::CaseInsensitive) == 0) v = &x;
        if (!v) v = trabajo->buscarValor(n);
        if (!v) return {};
        if (v->numero) {
            bool ok = false;
            const qint64 e = v->valor.toLongLong(&ok);
            if (ok) return e;
            const double d = v->valor.toDouble(&ok);
            if (ok) return d;
        }
        return v->valor;
    }
    QVariant parametro(const QString& n) const {
        if (n.startsWith('@')) {
            const QString f = formula(n.mid(1).toInt());
            return f;
        }
        return valorNombrado(n);
    }
};

// The scope of a whole report's records: its totals over all of them, its fields from the first.
void sobreTodas(Ambito& a, const Filas& filas);

// A value as a field's format prints it.
QString formatear(const QVariant& v, const QString& formato, const Ambito& a);
// Where a template's first value comes from ("COLUMNA", "@1", "$valor", "#pagina", ...).
QString origenDe(const Plantilla& p);
// The text of a template; `todosVacios` tells whether every value in it was empty.
QString resolver(const Plantilla& p, const Ambito& a, bool* todosVacios = nullptr);

// ---------------------------------------------------------------------------------------
// Layout.

struct Bloque {
    QList<Elemento> elementos;  // coordinates relative to the block's top-left corner
    double alto = 0;
    bool tieneMarcas = false;
};

struct FuenteMedida {
    QFont fuente;
    QFontMetricsF metricas{QFont()};
};

// A figure: a number as the formatting prints it, with its sign, its currency symbol or unit
// and a "per unit" ("9.999.999,99 €", "-3,50", "66,67 %", "149,99 € / kg", "1,125 kg").
bool esFigura(const QString& texto);
// The font a text is printed in, in a field `ancho` twips wide. A figure (esFigura) is never
// broken: it stays on one line, set smaller until it fits, never below 6 points (figuraQueCabe
// rounds the one that does not fit even then). A word is never split: a text whose widest word
// does not fit is set smaller until it does (down to half its size; a word wider even then keeps
// the style's size and is broken where it must be).
FuenteMedida fuenteQueCabe(const FuenteMedida& fm, const QString& texto, bool figura, double ancho);
// A figure as it is printed in a field `ancho` twips wide: as given when it fits at the smallest
// size a figure takes; else, when it has more than three decimals, rounded to the most decimals
// (at least three) that fit there ("0,333333333333333" in a narrow column prints "0,33333333").
QString figuraQueCabe(const FuenteMedida& fm, const QString& texto, double ancho);

class Compositor {
public:
    Compositor(const TrabajoImpresion& t, const Ganchos& g, plataforma::ConexionBD& bd) : t_(t), g_(g), bd_(bd) {
        moneda_ = t.moneda;
    }

    Documento componer(const Definicion& def);
    // Told at each new page of the layout: how many pages there are so far, and how far through
    // the main report's records the layout is (0 to 1).
    void alPaginar(std::function<void(int paginas, double fraccion)> f) { alPaginar_ = std::move(f); }
    // Told while the main report's records are read, before its first page: how many have been
    // read so far (every kFilasPorAviso, and once before the first).
    void alLeer(std::function<void(int filas)> f) { alLeer_ = std::move(f); }
    static constexpr int kFilasPorAviso = 256;
    Filas consultar(const Definicion& def, const Seleccion* sel, const QString& orden, const Ambito& padre,
                    const QList<QVariant>& enlace);

private:
    // --- the job's scratch rows
    void unir(const Definicion& def, Filas& f);
    void ordenarUnidas(const Definicion& def, Filas& f);
    struct FilasUnidas {
        bool leidas = false;  // `columnas` known
        FilasTrabajo filas;
        QSet<QString> pedidas;
    };
    QHash<QString, FilasUnidas> unidas_;  // by the rows' name in lower case

    // --- bands
    Bloque componerBanda(const BandaDef& b, Ambito& a, double ancho);
    void componerElemento(const ElementoDef& e, Ambito& a, double ancho, double x, double y, Bloque& salida,
                          double* altoReal);
    void componerTexto(const ElementoDef& e, const Ambito& a, double x, double y, Bloque& salida, double* altoReal);
    Bloque componerSubinforme(const Definicion& sub, const QString& nombre, const Ambito& padre, double ancho);
    Bloque componerFilas(const Definicion& def, const Filas& filas, Ambito base, double ancho);
    // The one walk over a report's records, for the pages and for a subreport's block alike:
    // the report header (or the no-data bands); for each record the headers of the groups it
    // opens, its detail and the footers of the groups it closes; then the report footer.
    // `poner` lays out a set of bands in their scope; `abreGrupo` runs before a group's header
    // is laid out, `antesDelPie` before the report footer.
    struct Recorrido {
        std::function<void(const Bandas&, Ambito&)> poner;
        std::function<void(const GrupoDef&, Ambito&)> abreGrupo;
        std::function<void()> antesDelPie;
    };
    void recorrer(const Definicion& def, const Filas& filas, Ambito a, const Recorrido& r);
    const FuenteMedida& fuente(const EstiloTexto& e);
    bool bandaVisible(const BandaDef& b, const Ambito& a) const;

    // --- pages
    void nuevaPagina(const Ambito& a);
    void cerrarPagina();
    void colocar(const Bandas& bandas, Ambito& a);
    void colocarBloque(Bloque b, const BandaDef& def, const Ambito& a);
    void ponerEnPagina(const Bloque& b, double x, double y);
    void colocarDetalleColumnas(const BandaDef& b, Ambito& a);
    void cerrarFilaColumnas();
    double espacioPaginaNueva() const { return yMax_ - yInicioContenido_; }

    const TrabajoImpresion& t_;
    const Ganchos& g_;
    plataforma::ConexionBD& bd_;
    QString moneda_;
    const Definicion* def_ = nullptr;
    Documento doc_;
    std::function<void(int, double)> alPaginar_;
    std::function<void(int)> alLeer_;
    bool leyendo_ = false;  // the main report's records are being read (told to alLeer_)
    int filaActual_ = 0, filasTotales_ = 0;  // of the main report's records
    QHash<QString, FuenteMedida> fuentes_;
    QHash<QString, QImage> fotos_;
    QHash<const Definicion*, QStringList> columnas_;

    double y_ = 0, yMax_ = 0, yInicioContenido_ = 0, x0_ = 0, ancho_ = 0, altoPie_ = 0;
    bool paginaAbierta_ = false;
    bool saltoPendiente_ = false;
    Ambito ambitoPagina_;
    // multi-column detail
    int columna_ = 0;
    double altoCelda_ = 0;
};

// The definition a job prints: its report's, with the variant its selection's table chooses.
Definicion definicionParaTrabajo(const TrabajoImpresion& t);

}  // namespace interno
}  // namespace informes
