/*
 * Builds a Jet 4 database in memory as a list of 4096-byte pages and then writes them in order, so
 * that a page's index in the list is its number in the file. disponer places a table's columns,
 * fila encodes rows to that layout, paginasDatos packs the rows into pages, and definicion
 * describes the same layout to a reader, so these must change together. The catalogue is built as
 * one more table, and the usage maps are packed as rows of page 1. Rows and definitions hold page
 * numbers, so escribir hands those out in the order the pages are later appended.
 */
#include "escritor_jet.h"

#include <QDateTime>
#include <QFile>
#include <cstring>

namespace jet {

namespace {

constexpr int kPagina = 4096;
using Pagina = QByteArray;

Pagina paginaVacia() { return Pagina(kPagina, '\0'); }

// The pon functions overwrite bytes of a buffer that is already long enough; the anade ones
// lengthen it. Both put the low byte first: 0x1234 is stored as 34 12.
void pon8(QByteArray& b, int pos, quint8 v) { b[pos] = char(v); }
void pon16(QByteArray& b, int pos, quint16 v) {
    b[pos] = char(v & 0xff);
    b[pos + 1] = char(v >> 8);
}
void pon32(QByteArray& b, int pos, quint32 v) {
    for (int i = 0; i < 4; ++i) b[pos + i] = char((v >> (8 * i)) & 0xff);
}
void anade16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
void anade32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}
void anade64(QByteArray& b, quint64 v) {
    for (int i = 0; i < 8; ++i) b.append(char((v >> (8 * i)) & 0xff));
}

// One 16-bit unit per QChar, so a character outside the basic plane takes two units, four bytes.
QByteArray ucs2(const QString& s) {
    QByteArray b;
    for (QChar c : s) anade16(b, c.unicode());
    return b;
}

// RC4, as the header's mask uses it.
void rc4(QByteArray& datos, int inicio, int largo, const QByteArray& clave) {
    quint8 S[256];
    for (int i = 0; i < 256; ++i) S[i] = quint8(i);
    // The key is repeated over the 256 steps, so it must hold at least one byte: the remainder
    // divides by its size.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + S[i] + quint8(clave[i % clave.size()])) & 0xff;
        std::swap(S[i], S[j]);
    }
    for (int k = 0, i = 0, j = 0; k < largo; ++k) {
        i = (i + 1) & 0xff;
        j = (j + S[i]) & 0xff;
        std::swap(S[i], S[j]);
        // The stream is XORed in place, so a second pass with the same key gives the plain bytes
        // back.
        datos[inicio + k] = char(quint8(datos[inicio + k]) ^ S[(S[i] + S[j]) & 0xff]);
    }
}

quint8 codigo(Tipo t) {
    switch (t) {
        case Tipo::Booleano: return 0x01;
        case Tipo::Byte: return 0x02;
        case Tipo::Entero: return 0x03;
        case Tipo::Largo: return 0x04;
        case Tipo::Moneda: return 0x05;
        case Tipo::Simple: return 0x06;
        case Tipo::Doble: return 0x07;
        case Tipo::Fecha: return 0x08;
        case Tipo::Texto: return 0x0A;
        case Tipo::Memo: return 0x0C;
    }
    return 0x0A;
}

// Bytes of a fixed column in the row; 0 for the variable ones and the booleans.
int tamanoFijo(Tipo t) {
    switch (t) {
        case Tipo::Byte: return 1;
        case Tipo::Entero: return 2;
        case Tipo::Largo: case Tipo::Simple: return 4;
        case Tipo::Moneda: case Tipo::Doble: case Tipo::Fecha: return 8;
        default: return 0;
    }
}
bool esVariable(Tipo t) { return t == Tipo::Texto || t == Tipo::Memo; }

double diasFecha(const QVariant& v) {
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // A plain date is given midnight as its time, so both kinds of value go through the same
    // subtraction.
    QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    return double(base.msecsTo(dt)) / 86400000.0;
}

struct Disposicion {
    QList<int> fijo;      // offset in the fixed area, per column (-1: not fixed)
    QList<int> variable;  // index among the variable columns (-1: not variable)
    int tamanoFijo = 0;
    int numVariables = 0;
};

// Walks the columns once, handing out offsets and indexes. For Largo, Booleano, Texto, Entero it
// gives fijo 0, 4, -1, 4 and variable -1, -1, 0, -1, with 6 fixed bytes in all. A boolean takes
// the current offset without using any space, which is why the Entero after it also has 4.
Disposicion disponer(const QList<Columna>& cols) {
    Disposicion d;
    for (const Columna& c : cols) {
        const int t = tamanoFijo(c.tipo);
        d.fijo << (t > 0 || c.tipo == Tipo::Booleano ? d.tamanoFijo : -1);
        d.tamanoFijo += t;
        d.variable << (esVariable(c.tipo) ? d.numVariables++ : -1);
    }
    return d;
}

// Encodes one row as the column count, the fixed area, the variable data, their offsets, the
// number of variable columns and the mask. With a Largo 7 and a Texto "ab", the fixed area starts
// at 2, the text at 6 and the data end at 10; then come 10, 6, 1 and the mask 0x03, 17 bytes in
// all.
QByteArray fila(const QList<Columna>& cols, const Disposicion& d, const QVariantList& valores) {
    const int n = cols.size();
    QByteArray mascara((n + 7) / 8, '\0');
    QByteArray fijos(d.tamanoFijo, '\0');
    QList<QByteArray> variables(d.numVariables);
    for (int i = 0; i < n; ++i) {
        // A list shorter than the columns gives an invalid QVariant here, so the values left out
        // become Null.
        const QVariant v = valores.value(i);
        const Columna& c = cols[i];
        const bool nulo = !v.isValid() || v.isNull();
        if (c.tipo == Tipo::Booleano) {
            // For a boolean the mask bit is the value itself, so Null and false are stored alike.
            if (!nulo && v.toBool()) mascara[i / 8] = char(quint8(mascara[i / 8]) | (1 << (i % 8)));
            continue;
        }
        // A Null leaves its bit clear, its fixed bytes zero or its variable data empty; the bit
        // alone tells a Null text from an empty one.
        if (nulo) continue;
        mascara[i / 8] = char(quint8(mascara[i / 8]) | (1 << (i % 8)));
        QByteArray b;
        switch (c.tipo) {
            case Tipo::Byte: b.append(char(v.toInt())); break;
            case Tipo::Entero: anade16(b, quint16(qint16(v.toInt()))); break;
            case Tipo::Largo: anade32(b, quint32(qint32(v.toLongLong()))); break;
            // Currency is a whole number of ten-thousandths: 12.5 is stored as 125000.
            case Tipo::Moneda: anade64(b, quint64(qint64(llround(v.toDouble() * 10000.0)))); break;
            case Tipo::Simple: {
                const float f = v.toFloat();
                quint32 u;
                std::memcpy(&u, &f, 4);
                anade32(b, u);
                break;
            }
            case Tipo::Doble: case Tipo::Fecha: {
                const double x = c.tipo == Tipo::Fecha ? diasFecha(v) : v.toDouble();
                quint64 u;
                std::memcpy(&u, &x, 8);
                anade64(b, u);
                break;
            }
            case Tipo::Texto: b = ucs2(v.toString()); break;
            case Tipo::Memo: {
                // The length counts bytes, not characters: "ab" gives 04 00 00 80, eight zeros and
                // four bytes of text, 16 in all.
                const QByteArray t = ucs2(v.toString());
                // Inline memo: length (3 bytes) and the flag 0x80, then eight bytes, then the text.
                b.append(char(t.size() & 0xff)).append(char((t.size() >> 8) & 0xff)).append(char((t.size() >> 16) & 0xff));
                b.append(char(0x80));
                b.append(QByteArray(8, '\0'));
                b.append(t);
                break;
            }
            default: break;
        }
        // Written over the zeros in place, so the bytes made above must be as many as tamanoFijo
        // gives for the type, or they would run into the next column.
        if (d.fijo[i] >= 0) fijos.replace(d.fijo[i], b.size(), b);
        else variables[d.variable[i]] = b;
    }
    QByteArray r;
    anade16(r, quint16(n));
    r.append(fijos);
    QList<int> desde;
    for (const QByteArray& v : variables) {
        desde << r.size();
        r.append(v);
    }
    const int fin = r.size();
    if (d.numVariables > 0) {
        anade16(r, quint16(fin));  // end of the variable data
        // Offsets count from the start of the row, its two-byte column count included, and go last
        // column first.
        for (int k = d.numVariables - 1; k >= 0; --k) anade16(r, quint16(desde[k]));
    }
    anade16(r, quint16(d.numVariables));
    r.append(mascara);
    return r;
}

// Data pages of `filas`, for the table whose definition is page `tdef`.
QList<Pagina> paginasDatos(const QList<QByteArray>& filas, quint32 tdef, QString* error) {
    QList<Pagina> paginas;
    Pagina p;
    int num = 0, fin = kPagina;
    // Finishes the page being filled, if there is one, with its free bytes and row count, which
    // are known only now. With no rows no page is ever started, and the list comes back empty.
    auto cerrar = [&] {
        if (p.isEmpty()) return;
        pon16(p, 2, quint16(fin - (14 + 2 * num)));
        pon16(p, 12, quint16(num));
        paginas << p;
        p.clear();
    };
    for (const QByteArray& f : filas) {
        // The longest row accepted is 4078 bytes, which still fits an empty page with its header
        // and its entry in the row table.
        if (f.size() + 2 > kPagina - 16) {
            if (error) *error = "fila demasiado larga";
            return {};
        }
        // Rows fill the page from its end down while their two-byte offsets grow up from 14, and a
        // new page starts when the two would meet. Two rows of 100 bytes lie at 3996 and 3896,
        // leaving 3896 - 18 = 3878 bytes free.
        if (p.isEmpty() || fin - f.size() < 14 + 2 * (num + 1)) {
            cerrar();
            p = paginaVacia();
            pon8(p, 0, 0x01);
            pon8(p, 1, 0x01);
            pon32(p, 4, tdef);
            num = 0;
            fin = kPagina;
        }
        fin -= f.size();
        p.replace(fin, f.size(), f);
        pon16(p, 14 + 2 * num, quint16(fin));
        ++num;
    }
    cerrar();
    return paginas;
}

// The whole definition is one page: 63 bytes, 25 per column, the names with their lengths, and an
// end mark. A single column "Id" ends at 96, and the length stored at offset 8 is 88.
Pagina definicion(const Tabla& t, quint32 filas, quint32 mapa) {
    const Disposicion d = disponer(t.columnas);
    Pagina p = paginaVacia();
    pon8(p, 0, 0x02);
    pon8(p, 1, 0x01);
    pon32(p, 16, filas);
    pon8(p, 40, t.sistema ? 0x53 : 0x4e);
    pon16(p, 41, quint16(t.columnas.size()));
    pon16(p, 43, quint16(d.numVariables));
    pon16(p, 45, quint16(t.columnas.size()));
    pon32(p, 47, 0);
    pon32(p, 51, 0);
    // `mapa` holds a row number in its low byte and a page number above it: 0x103 is row 3 of page
    // 1. Both pointers share the one map.
    pon32(p, 55, mapa);
    pon32(p, 59, mapa);
    int pos = 63;
    for (int i = 0; i < t.columnas.size(); ++i) {
        const Columna& c = t.columnas[i];
        pon8(p, pos, codigo(c.tipo));
        pon16(p, pos + 5, quint16(i));
        pon16(p, pos + 7, quint16(d.variable[i] < 0 ? 0 : d.variable[i]));
        pon16(p, pos + 9, quint16(i));
        if (c.tipo == Tipo::Texto || c.tipo == Tipo::Memo) pon16(p, pos + 11, 0x409);
        quint8 banderas = 0x02;  // may be Null
        if (!esVariable(c.tipo)) banderas |= 0x01;
        pon8(p, pos + 15, banderas);
        pon16(p, pos + 21, quint16(d.fijo[i] < 0 ? 0 : d.fijo[i]));
        int largo = tamanoFijo(c.tipo);
        if (c.tipo == Tipo::Booleano) largo = 1;
        // The declared length is in bytes, two per character: a `longitud` of 50 gives 100.
        if (c.tipo == Tipo::Texto) largo = 2 * c.longitud;
        if (c.tipo == Tipo::Memo) largo = 0;
        pon16(p, pos + 23, quint16(largo));
        pos += 25;
    }
    for (const Columna& c : t.columnas) {
        const QByteArray n = ucs2(c.nombre);
        pon16(p, pos, quint16(n.size()));
        p.replace(pos + 2, n.size(), n);
        pos += 2 + n.size();
    }
    pon16(p, pos, 0xffff);
    pos += 2;
    pon32(p, 8, quint32(pos - 8));
    pon16(p, 2, quint16(kPagina - pos - 8));
    return p;
}

// A type-0 usage map: the pages of `paginas`, starting at the lowest.
QByteArray mapa(const QList<quint32>& paginas) {
    quint32 inicio = paginas.isEmpty() ? 0 : *std::min_element(paginas.begin(), paginas.end());
    QByteArray m(64, '\0');
    m[0] = 0;
    pon32(m, 1, inicio);
    for (quint32 pg : paginas) {
        // Bits count from the first page: pages 7, 8 and 10 give a start of 7 and a first byte of
        // 0x0B. The 59 bytes after the five of the head cover 472 pages.
        const quint32 bit = pg - inicio;
        if (bit >= (64 - 5) * 8) continue;  // beyond this map: the caller keeps tables small
        m[5 + int(bit / 8)] = char(quint8(m[5 + int(bit / 8)]) | (1 << (bit % 8)));
    }
    return m;
}

}  // namespace

bool escribir(const QString& ruta, const QList<Tabla>& tablasUsuario, QString* error) {
    // Page 0: header. Page 1: the usage maps (rows of a page that belongs to no table).
    // Page 2: MSysObjects. Then its data pages, then each table's definition and data pages.
    Tabla catalogo;
    catalogo.nombre = "MSysObjects";
    catalogo.sistema = true;
    catalogo.columnas = {{"Id", Tipo::Largo}, {"ParentId", Tipo::Largo}, {"Name", Tipo::Texto, 128},
                         {"Type", Tipo::Entero}, {"Flags", Tipo::Largo}, {"LvProp", Tipo::Memo}};

    // Pages of each table: definition, then data. The catalogue's rows need the tables' pages,
    // and its own data pages come first: its size is known from the number of tables.
    const Disposicion dc = disponer(catalogo.columnas);
    QList<QByteArray> filasCatalogo;
    // The id has a fixed width, so a row is equally long with a placeholder or the real page
    // number, and both passes fill the same number of pages.
    auto filaCatalogo = [&](quint32 id, const Tabla& t) {
        return fila(catalogo.columnas, dc,
                    {qint64(id), qint64(0x0F000001), t.nombre, 1, t.sistema ? qint64(0x80000002) : qint64(0), QVariant()});
    };
    // First pass with placeholder ids to count the catalogue's data pages.
    for (const Tabla& t : tablasUsuario) filasCatalogo << filaCatalogo(0, t);
    const int paginasCatalogo = std::max<int>(1, int(paginasDatos(filasCatalogo, 2, error).size()));

    // Leaves empty places for the header, the maps and the catalogue, filled in at the end. With
    // one catalogue page, the first table's definition is page 4 and its data start at page 5.
    QList<Pagina> paginas(3 + paginasCatalogo);
    quint32 siguiente = quint32(paginas.size());
    QList<QByteArray> mapas;  // rows of page 1: [2k] used pages of table k, catalogue first
    QList<QList<quint32>> usadas;
    filasCatalogo.clear();
    QList<Pagina> resto;
    for (int k = 0; k < tablasUsuario.size(); ++k) {
        const Tabla& t = tablasUsuario[k];
        const quint32 tdef = siguiente++;
        const Disposicion d = disponer(t.columnas);
        QList<QByteArray> filas;
        for (const QVariantList& v : t.filas) filas << fila(t.columnas, d, v);
        // A separate message tells a failure from a table without rows, as both give no pages, and
        // works when the caller passes no `error`.
        QString e;
        const QList<Pagina> datos = paginasDatos(filas, tdef, &e);
        if (!e.isEmpty()) {
            if (error) *error = t.nombre + ": " + e;
            return false;
        }
        QList<quint32> pgs;
        for (int i = 0; i < datos.size(); ++i) pgs << siguiente + quint32(i);
        usadas << pgs;
        // The usage map is row k + 1 of page 1 (row 0 is the catalogue's).
        resto << definicion(t, quint32(t.filas.size()), (1u << 8) | quint32(k + 1));
        resto << datos;
        siguiente += quint32(datos.size());
        filasCatalogo << filaCatalogo(tdef, t);
    }
    const QList<Pagina> datosCatalogo = paginasDatos(filasCatalogo, 2, error);
    QList<quint32> pgsCatalogo;
    for (int i = 0; i < datosCatalogo.size(); ++i) pgsCatalogo << 3 + quint32(i);
    // The catalogue's map goes first to be row 0, which its definition points to; the others
    // follow in table order.
    mapas << mapa(pgsCatalogo);
    for (const auto& u : usadas) mapas << mapa(u);

    // Page 0.
    Pagina cabecera = paginaVacia();
    pon8(cabecera, 0, 0x00);
    pon8(cabecera, 1, 0x01);
    const QByteArray firma("Standard Jet DB");
    cabecera.replace(4, firma.size(), firma);
    pon8(cabecera, 0x14, 0x01);
    pon16(cabecera, 0x3C, 1252);  // code page
    pon32(cabecera, 0x3E, 0);     // database key 0: the other pages are plain
    // Masks bytes 0x18 to 0x97, so it must come after the code page and the key are set, as both
    // lie in that range.
    rc4(cabecera, 0x18, 128, QByteArray::fromHex("C7DA396B"));
    paginas[0] = cabecera;

    // Page 1: the usage maps.
    QList<Pagina> pm = paginasDatos(mapas, 0, error);
    // Every pointer to a map names page 1, so all of them must fit there: 61 rows of 64 bytes, the
    // catalogue and 60 tables.
    if (pm.size() != 1) {
        if (error) *error = "demasiadas tablas";
        return false;
    }
    paginas[1] = pm[0];
    paginas[2] = definicion(catalogo, quint32(filasCatalogo.size()), 1u << 8);
    // With no tables the catalogue has no data pages, and its reserved page is left blank.
    for (int i = 0; i < paginasCatalogo; ++i) paginas[3 + i] = i < datosCatalogo.size() ? datosCatalogo[i] : paginaVacia();
    paginas << resto;

    QFile f(ruta);
    // Opened only once every page is built, so an error found before this leaves an existing file
    // as it was.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = f.errorString();
        return false;
    }
    for (const Pagina& p : paginas) f.write(p);
    return true;
}

}  // namespace jet
