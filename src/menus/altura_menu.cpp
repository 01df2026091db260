/*
 * Works out the height of a menu from its stored rows, so unsaved changes do not count. Fixed
 * amounts are added to a text height per dish, obtained through a replaceable measuring function.
 */
#include "altura_menu.h"

#include "platform/bd.h"
#include "platform/programa.h"
#include "platform/tipografia.h"
#include "shell/globales.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSqlQuery>
#include <cmath>

namespace menus {

MedidaTexto medidaMenuImpreso() {
    return [](const QString& texto, int anchoTwips) {
        const QFont f = plataforma::fuente("Liberation Serif", 8.25);
        const QFontMetricsF m(f);
        // Laid out at 1440 dots per inch: one twip per unit.
        const double escala = 1440.0 / 72.0;  // twips per point
        // The width goes from twips to points to the font's own units: 5280 twips are 264 points,
        // or 352 units at 96 dpi. The huge height leaves the wrapped text unbounded.
        const QRectF r = m.boundingRect(QRectF(0, 0, anchoTwips / escala * (m.fontDpi() / 72.0), 1e6),
                                        Qt::TextWordWrap, texto);
        return int(std::lround(r.height() * 72.0 / m.fontDpi() * escala));
    };
}

long Mirar_Altura(plataforma::ConexionBD& bd, qint64 idMenu, const MedidaTexto& medir) {
    double platos = 0;
    // The left join keeps dishes whose sheet is missing, so they still add height.
    QSqlQuery q = bd.consulta("SELECT p.NOMBREFICHA FROM menus_fichas m LEFT JOIN FICHASPRODUCCION p "
                              "ON p.IDFICHA = m.idficha WHERE m.idmenu = ?",
                              {idMenu});
    while (plataforma::siguienteFila(q)) {
        const QString nombre = q.value(0).toString();
        platos += medir(nombre.isEmpty() ? QString("-") : nombre, 5280) + 180;
    }
    // Counting over a DISTINCT subquery includes a Null classification as one group.
    const qint64 clasif =
        bd.valor("SELECT count(*) FROM (SELECT DISTINCT " + plataforma::sqlClaveNombre("clasif") +
                     " FROM menus_fichas WHERE idmenu = ?)",
                 {idMenu})
            .toLongLong();
    const qint64 vinos =
        bd.valor("SELECT count(*) FROM (SELECT DISTINCT IDVINO FROM vino_ficha_SOLV WHERE idmenu = ?)", {idMenu})
            .toLongLong();
    // Two wines, one classification and two dishes measured at 240 give 500 + 700 + 910 + 840 =
    // 2950.
    const long altura = long(std::lround(500 + 350.0 * vinos + 910.0 * clasif + platos));
    shell::Altura_menu = altura;
    return altura;
}

}  // namespace menus
