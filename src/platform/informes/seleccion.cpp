/*
 * Turns a selection formula, such as {mesas.zona} = 'Terraza' And Not {mesas.libre}, into an SQL
 * condition with its values apart. Seleccion::analizar splits the text into tokens with Lector,
 * and Analizador builds from them a tree of NodoSeleccion that the selection keeps; errors in the
 * formula are thrown as ErrorInforme at that point. campos() and tablas() walk the tree to tell
 * what it mentions. sql() has Generador write it out, asking the caller's resolver for the SQL of
 * each field and appending each value in the order of its ? mark. A blank formula leaves no tree
 * and selects everything.
 */
#include "seleccion.h"

#include "platform/nombres.h"

#include <algorithm>

#include <QHash>

namespace informes {
namespace {

// texto holds a field's name without braces, an operator or a word in lower case; valor holds a
// number or a quoted text. posicion counts from 0 and serves the error messages.
struct Ficha {
    enum class Tipo { Campo, Numero, Texto, Palabra, Operador, Abre, Cierra, Fin };
    Tipo tipo = Tipo::Fin;
    QString texto;
    QVariant valor;
    int posicion = 0;
};

// The position comes in counted from 0 and is shown counted from 1. Since this never returns,
// callers may end a case or a function with it.
[[noreturn]] void fallar(const QString& formula, int posicion, const QString& motivo) {
    // A very long formula is shown by its beginning only.
    constexpr int kLargoMostrado = 300;
    const QString mostrada = formula.size() > kLargoMostrado ? formula.left(kLargoMostrado) + "…" : formula;
    throw ErrorInforme(QString("La fórmula de selección no es válida: %1 (posición %2).\n\n%3")
                           .arg(motivo)
                           .arg(posicion + 1)
                           .arg(mostrada));
}

bool esLetra(QChar c) { return c.isLetter() || c == '_'; }

class Lector {
public:
    explicit Lector(const QString& f) : f_(f) {}

    // The list always ends with a Fin token, which Analizador relies on to read the current token
    // without checking bounds.
    QList<Ficha> leer() {
        QList<Ficha> fichas;
        while (true) {
            saltarBlancos();
            Ficha t;
            t.posicion = i_;
            if (i_ >= f_.size()) {
                fichas.append(t);
                return fichas;
            }
            const QChar c = f_[i_];
            if (c == '{') {
                // The name runs to the first closing brace, so it may hold blanks, quotes or
                // operators.
                const int fin = f_.indexOf('}', i_ + 1);
                if (fin < 0) fallar(f_, i_, "falta la llave de cierre '}'");
                t.tipo = Ficha::Tipo::Campo;
                t.texto = f_.mid(i_ + 1, fin - i_ - 1).trimmed();
                if (t.texto.isEmpty()) fallar(f_, i_, "hay un campo sin nombre");
                i_ = fin + 1;
            } else if (c == '(') {
                t.tipo = Ficha::Tipo::Abre;
                ++i_;
            } else if (c == ')') {
                t.tipo = Ficha::Tipo::Cierra;
                ++i_;
            } else if (c == '\'' || c == '"') {
                t.tipo = Ficha::Tipo::Texto;
                t.valor = leerTexto(c);
            } else if (c.isDigit() || (c == '-' && esperaOperando(fichas) && i_ + 1 < f_.size() &&
                                       (f_[i_ + 1].isDigit() || f_[i_ + 1] == '.'))) {
                // A minus sign belongs to a number only where an operand is due and a digit or
                // point follows: {a} = -5 reads -5, while {a} -5 fails on the sign, since there is
                // no subtraction.
                t.tipo = Ficha::Tipo::Numero;
                t.valor = leerNumero();
            } else if (c == '=' || c == '<' || c == '>') {
                t.tipo = Ficha::Tipo::Operador;
                QString op(c);
                ++i_;
                if (i_ < f_.size() && (f_[i_] == '=' || (c == '<' && f_[i_] == '>'))) op += f_[i_++];
                // From here on only =, <>, <, >, <= and >= exist.
                if (op == "==") op = "=";
                t.texto = op;
            } else if (esLetra(c)) {
                const int ini = i_;
                while (i_ < f_.size() && (esLetra(f_[i_]) || f_[i_].isDigit())) ++i_;
                t.tipo = Ficha::Tipo::Palabra;
                t.texto = f_.mid(ini, i_ - ini).toLower();
                static const QStringList conocidas{"and", "or", "not", "true", "false"};
                // Any other bare word fails here, so a field has to be written in braces.
                if (!conocidas.contains(t.texto))
                    fallar(f_, ini, QString("no se reconoce «%1»").arg(f_.mid(ini, i_ - ini)));
            } else {
                fallar(f_, i_, QString("carácter inesperado «%1»").arg(c));
            }
            fichas.append(t);
        }
    }

private:
    void saltarBlancos() {
        while (i_ < f_.size() && f_[i_].isSpace()) ++i_;
    }

    // The words count because And, Or and Not are followed by an operand.
    static bool esperaOperando(const QList<Ficha>& previas) {
        if (previas.isEmpty()) return true;
        const auto t = previas.last().tipo;
        return t == Ficha::Tipo::Operador || t == Ficha::Tipo::Abre || t == Ficha::Tipo::Palabra;
    }

    // True when the text after position `p` ends a quoted value: the end, a closing
    // parenthesis, an operator, or the words And / Or.
    bool terminaValor(int p) const {
        while (p < f_.size() && f_[p].isSpace()) ++p;
        if (p >= f_.size()) return true;
        const QChar c = f_[p];
        if (c == ')' || c == '=' || c == '<' || c == '>') return true;
        for (const QString& w : {QStringLiteral("and"), QStringLiteral("or")}) {
            if (f_.mid(p, w.size()).toLower() == w) {
                const int q = p + int(w.size());
                // The word must stand alone, with a blank before it. In 'Sal'and pimienta' the
                // middle quote touches "and", so it does not end the text.
                if (q >= f_.size() || !(esLetra(f_[q]) || f_[q].isDigit())) return p > 0 && f_[p - 1].isSpace();
            }
        }
        return false;
    }

    // Accepts quotes left undoubled inside a text: in 'Casa O'Donnell' the middle quote is
    // followed by Donnell, which cannot follow a value, so it is kept as a character. The doubled
    // quote is tested first, so 'a''b' gives a'b.
    QString leerTexto(QChar comilla) {
        const int ini = i_;
        ++i_;
        QString r;
        while (true) {
            // Text after a closing quote that cannot follow a value also ends up here: in 'abc'
            // xyz the second quote is taken as content and the search runs to the end. The error
            // points at the opening quote.
            if (i_ >= f_.size()) fallar(f_, ini, "falta la comilla de cierre");
            const QChar c = f_[i_];
            if (c == comilla) {
                if (i_ + 1 < f_.size() && f_[i_ + 1] == comilla) {  // doubled quote: one quote
                    r += comilla;
                    i_ += 2;
                    continue;
                }
                if (terminaValor(i_ + 1)) {
                    ++i_;
                    return r;
                }
            }
            r += c;
            ++i_;
        }
    }

    // A second point ends the number, so 1.2.3 reads 1.2 and leer() then fails on the point.
    QVariant leerNumero() {
        const int ini = i_;
        if (f_[i_] == '-') ++i_;
        bool punto = false;
        while (i_ < f_.size() && (f_[i_].isDigit() || (f_[i_] == '.' && !punto))) {
            if (f_[i_] == '.') punto = true;
            ++i_;
        }
        const QString t = f_.mid(ini, i_ - ini);
        bool ok = false;
        if (!punto) {
            // Whole numbers stay integers; one too big for 64 bits falls through and becomes a
            // double.
            const qint64 n = t.toLongLong(&ok);
            if (ok) return n;
        }
        const double d = t.toDouble(&ok);
        if (!ok) fallar(f_, ini, QString("número no válido «%1»").arg(t));
        return d;
    }

    const QString& f_;
    int i_ = 0;
};

// A recursive descent with one method for each precedence: Or binds loosest, then And, then Not.
// So a Or b And c gives O(a, Y(b, c)). Each method leaves p_ on the first token it did not use.
class Analizador {
public:
    Analizador(const QString& f, QList<Ficha> fichas) : f_(f), t_(std::move(fichas)) {}

    NodoSeleccion todo() {
        NodoSeleccion n = expresion();
        // Without this check, {a} = 1 {b} = 2 would be accepted and its second half dropped.
        if (actual().tipo != Ficha::Tipo::Fin) fallar(f_, actual().posicion, "sobra texto al final");
        return n;
    }

private:
    // The final Fin token is never consumed, so p_ stays within the list.
    const Ficha& actual() const { return t_[p_]; }
    bool palabra(const char* w) const { return actual().tipo == Ficha::Tipo::Palabra && actual().texto == w; }

    // A child of the parent's own kind gives its children instead of itself, so (a Or b) Or c
    // becomes one O with three children. Generador::disyuncion groups only the direct children of
    // a node, so it depends on this.
    static void unir(NodoSeleccion& padre, NodoSeleccion hijo) {
        if (hijo.tipo == padre.tipo)
            padre.hijos.append(hijo.hijos);
        else
            padre.hijos.append(std::move(hijo));
    }

    NodoSeleccion expresion() {
        NodoSeleccion primero = conjuncion();
        // A single term is returned as it is, so an O node has at least two children; conjuncion()
        // does the same for Y.
        if (!palabra("or")) return primero;
        NodoSeleccion o;
        o.tipo = NodoSeleccion::Tipo::O;
        unir(o, std::move(primero));
        while (palabra("or")) {
            ++p_;
            unir(o, conjuncion());
        }
        return o;
    }

    NodoSeleccion conjuncion() {
        NodoSeleccion primero = negacion();
        if (!palabra("and")) return primero;
        NodoSeleccion y;
        y.tipo = NodoSeleccion::Tipo::Y;
        unir(y, std::move(primero));
        while (palabra("and")) {
            ++p_;
            unir(y, negacion());
        }
        return y;
    }

    // Counts one level of nesting while it lives; a formula nested too deep is an error.
    class Nivel {
    public:
        // Counts Not and parentheses together along the current branch, which bounds the recursion
        // here and in the walks over the tree. When the limit throws, the destructor does not run
        // and the count stays raised, but the analyser ends with the error.
        Nivel(Analizador& a, int posicion) : a_(a) {
            if (++a_.profundidad_ > kProfundidadMaxima)
                fallar(a_.f_, posicion,
                       QString("anida más de %1 paréntesis o «Not» seguidos").arg(kProfundidadMaxima));
        }
        ~Nivel() { --a_.profundidad_; }

    private:
        Analizador& a_;
    };

    // Not takes only the next primary: Not {a} = 1 And {b} = 2 means (Not {a} = 1) And {b} = 2.
    NodoSeleccion negacion() {
        if (palabra("not")) {
            const Nivel nivel(*this, actual().posicion);
            ++p_;
            NodoSeleccion n;
            n.tipo = NodoSeleccion::Tipo::No;
            n.hijos.append(negacion());
            return n;
        }
        return primario();
    }

    NodoSeleccion primario() {
        if (actual().tipo == Ficha::Tipo::Abre) {
            const int ini = actual().posicion;
            const Nivel nivel(*this, ini);
            ++p_;
            NodoSeleccion n = expresion();
            if (actual().tipo != Ficha::Tipo::Cierra) fallar(f_, ini, "falta el paréntesis de cierre");
            ++p_;
            return n;
        }
        const int ini = actual().posicion;
        NodoSeleccion::Operando izq = operando();
        if (actual().tipo == Ficha::Tipo::Operador) {
            NodoSeleccion c;
            c.tipo = NodoSeleccion::Tipo::Comparacion;
            c.operador = actual().texto;
            ++p_;
            c.izq = izq;
            c.der = operando();
            // Only a literal can be known to be Yes/No here, as the types of fields are not.
            // Generador::comparacion takes any operator other than = as <> in these tests, so the
            // others must be refused now.
            const bool boolIzq = !c.izq.esCampo && c.izq.valor.typeId() == QMetaType::Bool;
            const bool boolDer = !c.der.esCampo && c.der.valor.typeId() == QMetaType::Bool;
            if ((boolIzq || boolDer) && c.operador != "=" && c.operador != "<>")
                fallar(f_, ini, "True y False solo se comparan con = o <>");
            return c;
        }
        if (izq.esCampo) {  // a Yes/No field on its own: the field is True
            NodoSeleccion c;
            c.tipo = NodoSeleccion::Tipo::Comparacion;
            c.operador = "=";
            c.izq = izq;
            c.der.valor = true;
            return c;
        }
        if (izq.valor.typeId() == QMetaType::Bool) {
            NodoSeleccion c;
            c.tipo = NodoSeleccion::Tipo::Constante;
            c.constante = izq.valor.toBool();
            return c;
        }
        fallar(f_, ini, "se esperaba una comparación");
    }

    NodoSeleccion::Operando operando() {
        const Ficha& t = actual();
        NodoSeleccion::Operando o;
        switch (t.tipo) {
        case Ficha::Tipo::Campo: {
            o.esCampo = true;
            const int punto = t.texto.indexOf('.');
            if (t.texto.startsWith('@') || t.texto.startsWith('?') || t.texto.startsWith('#'))
                fallar(f_, t.posicion, QString("el campo {%1} no es un campo de tabla").arg(t.texto));
            // Only the first point separates: a.b.c is the field b.c of table a. Without a point
            // the table stays empty and the resolver gets it so.
            if (punto < 0) {
                o.campo = t.texto;
            } else {
                o.tabla = t.texto.left(punto).trimmed();
                o.campo = t.texto.mid(punto + 1).trimmed();
            }
            if (o.campo.isEmpty()) fallar(f_, t.posicion, "hay un campo sin nombre");
            break;
        }
        case Ficha::Tipo::Numero:
        case Ficha::Tipo::Texto: o.valor = t.valor; break;
        case Ficha::Tipo::Palabra:
            if (t.texto == "true" || t.texto == "false") {
                o.valor = (t.texto == "true");
                break;
            }
            fallar(f_, t.posicion, QString("se esperaba un valor y hay «%1»").arg(t.texto));
        case Ficha::Tipo::Fin: fallar(f_, t.posicion, "la fórmula termina antes de tiempo");
        default: fallar(f_, t.posicion, "se esperaba un campo o un valor");
        }
        ++p_;
        return o;
    }

    const QString& f_;
    QList<Ficha> t_;
    int p_ = 0;
    int profundidad_ = 0;
};

// Fields come in the order of the formula, the left side first, with repeats kept.
void recogerCampos(const NodoSeleccion& n, QList<QPair<QString, QString>>& r) {
    if (n.tipo == NodoSeleccion::Tipo::Comparacion) {
        for (const auto* o : {&n.izq, &n.der})
            if (o->esCampo) r.append({o->tabla, o->campo});
    }
    for (const auto& h : n.hijos) recogerCampos(h, r);
}

// Mirrors the operator for swapped sides; it does not negate it: 5 < {x} becomes {x} > 5.
QString invertir(const QString& op) {
    if (op == "<") return ">";
    if (op == ">") return "<";
    if (op == "<=") return ">=";
    if (op == ">=") return "<=";
    return op;
}

// The marks are positional, so a value must be appended in the same order as its ? appears in the
// finished text. It keeps references to the resolver and the list, both of which must outlive it.
class Generador {
public:
    Generador(const Seleccion::Resolutor& r, QVariantList& v) : resolver_(r), valores_(v) {}

    QString nodo(const NodoSeleccion& n) {
        switch (n.tipo) {
        case NodoSeleccion::Tipo::Constante: return n.constante ? "1=1" : "1=0";
        // In SQL, NOT of an unknown result is still unknown, so a row with a Null in a plain
        // comparison is left out both with and without the Not.
        case NodoSeleccion::Tipo::No: return "NOT (" + nodo(n.hijos.first()) + ")";
        case NodoSeleccion::Tipo::Comparacion: return comparacion(n);
        case NodoSeleccion::Tipo::Y: return lista(n.hijos, " AND ");
        case NodoSeleccion::Tipo::O: return disyuncion(n);
        }
        return "1=0";
    }

private:
    QString operando(const NodoSeleccion::Operando& o) {
        if (o.esCampo) return resolver_(o.tabla, o.campo);
        valores_.append(o.valor);
        return "?";
    }

    QString comparacion(const NodoSeleccion& n) {
        const bool boolIzq = !n.izq.esCampo && n.izq.valor.typeId() == QMetaType::Bool;
        const bool boolDer = !n.der.esCampo && n.der.valor.typeId() == QMetaType::Bool;
        if (boolIzq != boolDer) {
            // A Yes/No test: an empty (Null) value counts as False.
            const auto& campo = boolDer ? n.izq : n.der;
            const bool valor = (boolDer ? n.der : n.izq).valor.toBool();
            // Reduces the four cases to two: = True and <> False ask for a value other than 0,
            // while = False and <> True ask for 0.
            const bool verdadero = (n.operador == "=") == valor;
            const QString expr = campo.esCampo ? operando(campo) : operando(campo);
            return QString("COALESCE(%1,0) %2 0").arg(expr, verdadero ? "<>" : "=");
        }
        if (boolIzq && boolDer) {
            const bool igual = n.izq.valor.toBool() == n.der.valor.toBool();
            return ((n.operador == "=") == igual) ? "1=1" : "1=0";
        }
        // A field equal (or not) to a text: compared as names are (plataforma::sqlClaveNombre).
        if ((n.operador == "=" || n.operador == "<>") && n.izq.esCampo != n.der.esCampo) {
            // The field is written first whichever side it was on; = and <> read the same both
            // ways, so the operator needs no mirroring.
            const auto& lit = n.izq.esCampo ? n.der : n.izq;
            if (lit.valor.typeId() == QMetaType::QString) {
                const QString campo = operando(n.izq.esCampo ? n.izq : n.der);
                return plataforma::sqlClaveNombre(campo) + " " + n.operador + " " + plataforma::sqlClaveNombre(operando(lit));
            }
        }
        if (!n.izq.esCampo && n.der.esCampo) {  // keep the field on the left, so its collation rules
            const QString d = operando(n.der);
            const QString i = operando(n.izq);
            return d + " " + invertir(n.operador) + " " + i;
        }
        // Two separate statements, because with literals on both sides each call appends a value
        // and C++ does not fix which operand of + is evaluated first.
        const QString i = operando(n.izq);
        const QString d = operando(n.der);
        return i + " " + n.operador + " " + d;
    }

    // Many "field = value" terms of one field become one IN list; the rest is joined in a
    // balanced way, so that hundreds of terms never nest deeply.
    QString disyuncion(const NodoSeleccion& n) {
        QList<NodoSeleccion> otros;
        // For example {t.a} = 1 Or {t.b} = 2 Or {T.A} = 3 gives ((a IN (?,?)) OR (b = ?)) with the
        // values 1, 3, 2, where a and b stand for what the resolver returns.
        QList<QPair<QString, QList<QVariant>>> grupos;  // field key → values
        QHash<QString, int> indice;
        QList<const NodoSeleccion*> campoDe;
        for (const auto& h : n.hijos) {
            const bool igualdad = h.tipo == NodoSeleccion::Tipo::Comparacion && h.operador == "=" &&
                                  h.izq.esCampo != h.der.esCampo;
            const auto& lit = h.izq.esCampo ? h.der : h.izq;
            // Tests against True or False stay out of the lists, because comparacion() must give
            // them their COALESCE.
            if (igualdad && lit.valor.typeId() != QMetaType::Bool) {
                const auto& c = h.izq.esCampo ? h.izq : h.der;
                const QString clave = c.tabla.toLower() + "." + c.campo.toLower();
                if (!indice.contains(clave)) {
                    indice.insert(clave, int(grupos.size()));
                    grupos.append({clave, {}});
                    // Points into n.hijos, which does not change meanwhile; this first term
                    // supplies the names for the resolver.
                    campoDe.append(&h);
                }
                grupos[indice.value(clave)].second.append(lit.valor);
            } else {
                otros.append(h);
            }
        }
        QStringList partes;
        // Values are appended only now, group by group as the text is written, since grouping has
        // changed their order from that of the formula.
        for (int g = 0; g < grupos.size(); ++g) {
            const NodoSeleccion* h = campoDe[g];
            const auto& c = h->izq.esCampo ? h->izq : h->der;
            const auto& vals = grupos[g].second;
            // Texts are compared as names are (plataforma::sqlClaveNombre).
            const bool textos = std::all_of(vals.cbegin(), vals.cend(),
                                            [](const QVariant& v) { return v.typeId() == QMetaType::QString; });
            // The name key is applied only when the whole group is text, and then to the field and
            // to every mark alike; a group that mixes texts and numbers is compared plainly.
            const QString campo =
                textos ? plataforma::sqlClaveNombre(resolver_(c.tabla, c.campo)) : resolver_(c.tabla, c.campo);
            const QString marca = textos ? plataforma::sqlClaveNombre("?") : QString("?");
            if (vals.size() == 1) {
                valores_.append(vals.first());
                partes << campo + " = " + marca;
            } else {
                QStringList marcas;
                for (const auto& v : vals) {
                    valores_.append(v);
                    marcas << marca;
                }
                partes << campo + " IN (" + marcas.join(',') + ")";
            }
        }
        // These go after the groups, so their values also follow those of the groups.
        for (const auto& o : otros) partes << nodo(o);
        return equilibrado(partes, 0, int(partes.size()), " OR ");
    }

    QString lista(const QList<NodoSeleccion>& hijos, const QString& union_) {
        QStringList partes;
        for (const auto& h : hijos) partes << nodo(h);
        return equilibrado(partes, 0, int(partes.size()), union_);
    }

    // Halves the range from ini up to but not including fin, so 8 terms nest 3 deep instead of 7,
    // and their order, with that of the marks, is kept. The range must not be empty, or the
    // recursion would not end; O and Y nodes always bring at least one term.
    static QString equilibrado(const QStringList& p, int ini, int fin, const QString& union_) {
        if (fin - ini == 1) return "(" + p[ini] + ")";
        const int medio = (ini + fin) / 2;
        return "(" + equilibrado(p, ini, medio, union_) + union_ + equilibrado(p, medio, fin, union_) + ")";
    }

    const Seleccion::Resolutor& resolver_;
    QVariantList& valores_;
};

}  // namespace

// Quotes a text for use in a formula, in the form leerTexto() reads back: O'Neil becomes
// 'O''Neil'.
QString textoFormula(const QString& texto) {
    QString r = texto;
    r.replace('\'', "''");
    return '\'' + r + '\'';
}

Seleccion Seleccion::analizar(const QString& formula) {
    Seleccion s;
    if (formula.trimmed().isEmpty()) return s;
    Lector lector(formula);
    Analizador a(formula, lector.leer());
    // The tree is held by a shared pointer, so copies of the selection share it.
    s.raiz_ = std::make_shared<NodoSeleccion>(a.todo());
    return s;
}

QList<QPair<QString, QString>> Seleccion::campos() const {
    QList<QPair<QString, QString>> r;
    if (raiz_) recogerCampos(*raiz_, r);
    return r;
}

// Names that differ only in case count once, in the spelling found first; fields without a table
// add nothing.
QStringList Seleccion::tablas() const {
    QStringList r;
    for (const auto& c : campos())
        if (!c.first.isEmpty() && !r.contains(c.first, Qt::CaseInsensitive)) r << c.first;
    return r;
}

QString Seleccion::sql(const Resolutor& resolver, QVariantList& valores) const {
    // A condition that is always true, so the caller can place the result in a WHERE without a
    // special case. Values already in the list stay ahead of those appended here.
    if (!raiz_) return "1=1";
    Generador g(resolver, valores);
    return g.nodo(*raiz_);
}

}  // namespace informes
