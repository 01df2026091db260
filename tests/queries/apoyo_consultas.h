#pragma once
// Helpers of the query-window tests: opening a window by its menu entry, the last preview, the
// end of a test, and reading back a written .xlsx workbook (its cells and their bold fonts).
#include "entorno.h"
#include "platform/informes/vista_previa.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "queries/formulario_consulta.h"
#include "shell/comandos.h"
#include "shell/mdi.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <memory>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <zip.h>

namespace apoyo_libro {

// The query window of menu entry `control`, after its first tick.
template <class Ventana>
Ventana* abrirDelMenu(const QString& control) {
    for (const shell::VentanaDelMenu& v : shell::ventanasDelMenu())
        if (v.control == control) {
            auto* w = qobject_cast<Ventana*>(shell::abrirVentanaDelMenu(v));
            if (w && w->Timer1()->isActive()) w->Timer1_Timer();
            return w;
        }
    return nullptr;
}

// The preview window opened last.
inline informes::VistaPrevia* ultimaVista() {
    informes::VistaPrevia* r = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<informes::VistaPrevia*>(w)) r = v;
    return r;
}

// The end of a test: previews, windows, screen and folder go.
inline void terminarPrueba(std::unique_ptr<EntornoPrueba>& entorno) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<informes::VistaPrevia*>(w)) delete w;
    shell::MDI::descargar();
    plataforma::establecerMedidorPantalla({});
    entorno.reset();
}

// A file of a .xlsx archive, as text.
inline QString leerZip(const QString& ruta, const char* nombre) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray datos;
    if (zip_file_t* f = zip_fopen(z, nombre, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) datos.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return QString::fromUtf8(datos);
}

inline QString desescapar(QString s) {
    return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
}

// The cells of the first sheet: address → (text, style index), strings resolved.
struct Celda {
    QString texto;
    int estilo = 0;
    bool formula = false;
};
inline QMap<QString, Celda> celdasLibro(const QString& ruta) {
    QStringList compartidas;
    const QString ss = leerZip(ruta, "xl/sharedStrings.xml");
    QRegularExpression si("<si>(.*?)</si>", QRegularExpression::DotMatchesEverythingOption);
    for (auto it = si.globalMatch(ss); it.hasNext();) {
        const QString cuerpo = it.next().captured(1);
        QString t;
        QRegularExpression tt("<t[^>]*>(.*?)</t>", QRegularExpression::DotMatchesEverythingOption);
        for (auto j = tt.globalMatch(cuerpo); j.hasNext();) t += desescapar(j.next().captured(1));
        compartidas << t;
    }
    QMap<QString, Celda> r;
    const QString hoja = leerZip(ruta, "xl/worksheets/sheet1.xml");
    QRegularExpression c("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)", QRegularExpression::DotMatchesEverythingOption);
    for (auto it = c.globalMatch(hoja); it.hasNext();) {
        const auto m = it.next();
        Celda x;
        const QString attrs = m.captured(2), cuerpo = m.captured(3);
        const auto s = QRegularExpression("s=\"(\\d+)\"").match(attrs);
        if (s.hasMatch()) x.estilo = s.captured(1).toInt();
        x.formula = cuerpo.contains("<f>");
        const auto v = QRegularExpression("<v>(.*?)</v>").match(cuerpo);
        if (attrs.contains("t=\"s\"") && v.hasMatch()) x.texto = compartidas.value(v.captured(1).toInt());
        else if (v.hasMatch()) x.texto = v.captured(1);
        r.insert(m.captured(1), x);
    }
    return r;
}

// Whether cell style `estilo` of the workbook has a bold font.
inline bool estiloNegrita(const QString& ruta, int estilo) {
    const QString st = leerZip(ruta, "xl/styles.xml");
    const QString fuentes = QRegularExpression("<fonts[^>]*>(.*?)</fonts>", QRegularExpression::DotMatchesEverythingOption)
                                .match(st).captured(1);
    QStringList listaFuentes;
    QRegularExpression f("<font>(.*?)</font>|<font/>", QRegularExpression::DotMatchesEverythingOption);
    for (auto it = f.globalMatch(fuentes); it.hasNext();) listaFuentes << it.next().captured(1);
    const QString xfs = QRegularExpression("<cellXfs[^>]*>(.*?)</cellXfs>", QRegularExpression::DotMatchesEverythingOption)
                            .match(st).captured(1);
    QStringList lista;
    QRegularExpression xf("<xf ([^>]*)");
    for (auto it = xf.globalMatch(xfs); it.hasNext();) lista << it.next().captured(1);
    const int fuente = QRegularExpression("fontId=\"(\\d+)\"").match(lista.value(estilo)).captured(1).toInt();
    return listaFuentes.value(fuente).contains("<b/>");
}

}  // namespace apoyo_libro

using namespace apoyo_libro;
