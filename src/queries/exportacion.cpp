#include "exportacion.h"

#include "platform/bd.h"
#include "platform/destino.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cstring>

namespace consultas {

namespace {

constexpr lxw_color_t kGrisOscuro = 0x969696;  // palette index 48
constexpr lxw_color_t kGrisClaro = 0xC0C0C0;   // palette index 15

lxw_format* formatoCelda(lxw_workbook* libro, bool cabecera) {
    lxw_format* f = workbook_add_format(libro);
    format_set_border(f, LXW_BORDER_THIN);
    format_set_align(f, LXW_ALIGN_LEFT);
    format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    if (cabecera) {
        format_set_bold(f);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, kGrisClaro);
    }
    return f;
}

// The first `maximo` characters of `n`, cut after the last whole word when the text is longer
// (a single word longer than that is cut where it must be).
QString cortarEnPalabra(const QString& n, qsizetype maximo) {
    if (n.size() <= maximo) return n.trimmed();
    if (n.at(maximo).isSpace()) return n.left(maximo).trimmed();
    const qsizetype blanco = n.left(maximo).lastIndexOf(' ');
    if (blanco <= 0) return n.left(maximo).trimmed();
    return n.left(blanco).trimmed();
}

// Why the workbook at `ruta` is not whole, or "" when it is: every part the library writes is in
// the archive, each read whole (its checksum checked) and ended, and the sheet holds `filas` rows.
QString libroIncompleto(const QString& ruta, int filas) {
    int codigo = 0;
    zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return "el archivo escrito no se puede leer: " + texto;
    }
    // The parts every workbook has, then every part its table of contents lists.
    QList<QByteArray> partes{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml"};
    QString fallo;
    for (qsizetype i = 0; i < partes.size() && fallo.isEmpty(); ++i) {
        const QByteArray parte = partes[i];
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip, parte.constData(), 0, &st) != 0) {
            fallo = QString("falta la parte '%1'.").arg(QString::fromUtf8(parte));
            break;
        }
        QByteArray datos(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen(zip, parte.constData(), 0);
        const zip_int64_t leidos = f ? zip_fread(f, datos.data(), st.size) : -1;
        if (f) zip_fclose(f);
        if (leidos != zip_int64_t(st.size)) {
            fallo = QString("la parte '%1' no se puede leer entera.").arg(QString::fromUtf8(parte));
        } else if (!datos.trimmed().endsWith('>')) {
            fallo = QString("la parte '%1' está vacía o cortada (%2 bytes).").arg(QString::fromUtf8(parte)).arg(datos.size());
        } else if (parte == "xl/worksheets/sheet1.xml" && datos.count("<row ") != filas) {
            fallo = QString("la hoja tiene %1 filas de %2.").arg(datos.count("<row ")).arg(filas);
        } else if (i == 0) {
            static const QRegularExpression kParte(QStringLiteral("PartName=\"/([^\"]+)\""));
            for (auto it = kParte.globalMatch(QString::fromUtf8(datos)); it.hasNext();)
                if (const QByteArray p = it.next().captured(1).toUtf8(); !partes.contains(p)) partes << p;
        }
    }
    zip_discard(zip);
    return fallo;
}

}  // namespace

QString nombreHoja(const HojaExportacion& h) {
    for (QString n : {h.nombreHoja, h.a1}) {
        static const QRegularExpression kNoValidos(R"([\[\]:*?/\\])");
        n = n.remove(kNoValidos).simplified();
        // Nor may it begin or end with an apostrophe.
        while (n.startsWith('\'')) n.remove(0, 1);
        n = cortarEnPalabra(n, 31);
        while (n.endsWith('\'')) n.chop(1);
        if (!n.isEmpty()) return n;
    }
    return "Resultados";
}

bool escribirLibro(const QString& ruta, const ResultadoConsulta& r, const HojaExportacion& h, QString* error,
                   const QString& temporal) {
    const QByteArray nombre = QFile::encodeName(ruta);
    QByteArray carpetaTemporal = QFile::encodeName(temporal);
    lxw_workbook_options opciones{};
    opciones.tmpdir = temporal.isEmpty() ? nullptr : carpetaTemporal.data();
    lxw_workbook* libro = workbook_new_opt(nombre.constData(), &opciones);
    if (!libro) {
        if (error) *error = "No se ha podido crear el libro.";
        return false;
    }
    const QByteArray nombreDeHoja = nombreHoja(h).toUtf8();
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nombreDeHoja.constData());
    lxw_format* celda = formatoCelda(libro, false);
    lxw_format* cabecera = formatoCelda(libro, true);

    // The shown columns, packed from column A; each as wide as its longest text.
    QList<int> visibles;
    for (int c = 0; c < r.numColumnas(); ++c)
        if (r.visible(c)) visibles << c;
    for (int k = 0; k < visibles.size(); ++k) {
        const int c = visibles[k];
        qsizetype ancho = r.columnas[c].cabecera.size();
        worksheet_write_string(hoja, 2, lxw_col_t(k), r.columnas[c].cabecera.toUtf8().constData(), cabecera);
        for (int f = 0; f < r.numFilas(); ++f) {
            const QString t = r.celda(f, c);
            ancho = std::max(ancho, t.size());
            // As text: a cell that starts with "=" is no formula.
            worksheet_write_string(hoja, lxw_row_t(f + 3), lxw_col_t(k), t.toUtf8().constData(), celda);
        }
        worksheet_set_column(hoja, lxw_col_t(k), lxw_col_t(k), double(std::min<qsizetype>(ancho, 80)) + 2, nullptr);
    }

    // Row 1: the dark band under the title over the shown columns.
    const int ultima = std::max(1, int(visibles.size()));
    lxw_format* titulo = workbook_add_format(libro);
    format_set_bold(titulo);
    format_set_text_wrap(titulo);
    format_set_pattern(titulo, LXW_PATTERN_SOLID);
    format_set_bg_color(titulo, kGrisOscuro);
    lxw_format* banda = workbook_add_format(libro);
    format_set_pattern(banda, LXW_PATTERN_SOLID);
    format_set_bg_color(banda, kGrisOscuro);
    worksheet_write_string(hoja, 0, 0, h.a1.toUtf8().constData(), titulo);
    for (int k = 1; k < ultima; ++k) worksheet_write_blank(hoja, 0, lxw_col_t(k), banda);

    lxw_format* pequena = workbook_add_format(libro);
    format_set_font_size(pequena, 8);
    if (h.condiciones) format_set_text_wrap(pequena);
    worksheet_write_string(hoja, 1, 0, h.a2.toUtf8().constData(), pequena);
    worksheet_write_blank(hoja, 1, 1, pequena);

    errno = 0;
    const lxw_error e = workbook_close(libro);
    const int codigo = errno;
    if (e != LXW_NO_ERROR) {
        const QString texto = QString::fromUtf8(lxw_strerror(e));
        // A write the system refused (a full disk) is told by its cause, the library's words beside
        // the system's in the details.
        static const QList<int> kDelDisco{ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, EIO};
        if (error)
            *error = kDelDisco.contains(codigo)
                         ? plataforma::explicarErrorSistema(codigo, ruta,
                                                            QString::fromLocal8Bit(std::strerror(codigo)) + " (" + texto + ")")
                         : plataforma::explicarError(texto, ruta);
        return false;
    }
    // The library writes each part through a scratch file of its own and tells none of their
    // failed writes: what it wrote is read back before it counts.
    const int filas = visibles.isEmpty() ? 2 : 3 + r.numFilas();
    if (const QString incompleto = libroIncompleto(ruta, filas); !incompleto.isEmpty()) {
        const QString carpeta = temporal.isEmpty() ? QDir::tempPath() : temporal;
        const qint64 libre = plataforma::espacioLibre(carpeta);
        if (error)
            *error = libre >= 0 && libre < 65536
                         ? plataforma::explicarErrorSistema(ENOSPC, carpeta, incompleto)
                         : plataforma::conDetalle("El libro escrito está incompleto.", incompleto);
        return false;
    }
    return true;
}

bool guardarLibro(const QString& destino, const ResultadoConsulta& r, const HojaExportacion& h, QString* error) {
    using namespace plataforma;
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    // Its scratch folder made first: a folder that does not exist or takes nothing more is told
    // before the workbook.
    EscrituraConNombre escritura(destino, {{shell::Ruta_base_datos}});
    if (!escritura.ok()) return fallo(escritura.error());
    QString causa;
    // The library's own scratch files in the job's private folder, beside the file on its disk.
    if (!escribirLibro(escritura.provisional(), r, h, &causa, escritura.carpeta()) || !escritura.nombrar(false, &causa))
        return fallo(enLinea(causa));
    return true;
}

QString exportarResultado(QWidget* ventana, const ResultadoConsulta& r, const HojaExportacion& h) {
    using namespace plataforma;
    QString ruta;
    const QString carpeta = QFileInfo(shell::Ruta_base_datos).absolutePath();
    for (;;) {
        Peticion p;
        p.tipo = "guardar_fichero";
        p.titulo = kTituloExportar;
        p.datos.insert("filtro", "Fichero de Excel (*.xlsx) | *.xlsx");
        p.datos.insert("fichero", carpeta + "/");
        const Respuesta a = preguntar(p);
        ruta = a.texto.trimmed();
        if (a.cancelada || ruta.isEmpty() || ruta == "|") return {};
        if (QFileInfo(ruta).suffix().compare("xlsx", Qt::CaseInsensitive) != 0) ruta += ".xlsx";
        if (!QFileInfo::exists(ruta)) break;
        MsgBox("Ya existe un fichero con ese nombre. Por favor, indique otro nombre.", Icono::Exclamacion,
               Botones::Aceptar, kTituloExportar);
    }
    // What goes out belongs to the database the session logged in to, as it is after the dialog.
    comprobarLecturaBD(shell::Ruta_base_datos);
    QString error;
    bool ok = false;
    {
        RelojArena reloj;
        ok = guardarLibro(ruta, r, h, &error);
    }
    if (!ok) {
        MsgBox("No se han podido exportar los resultados al fichero '" + QDir::toNativeSeparators(ruta) + "': " + error +
                   "\n\nNo se ha creado ningún fichero.",
               Icono::Critico, Botones::Aceptar, kTituloExportar);
        return {};
    }
    const Boton b = MsgBox("Resultados exportados correctamente al fichero '" + ruta +
                               "'.\r\n\r\n¿Desea visualizar ahora mismo el fichero que se ha generado?",
                           Icono::Informacion, Botones::SiNo, kTituloExportar, Boton::Si);
    if (b == Boton::Si) Ejecutar_fichero(ventana, ruta, "Open");
    return ruta;
}

}  // namespace consultas
