#include "exportacion.h"

#include "platform/bd.h"
#include "platform/destino.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"

#include <QBuffer>
#include <QDir>
#include <QPointer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <tuple>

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

// The most characters one cell of a workbook holds: the spreadsheet's own limit, counted as it
// counts them (in UTF-16 code units, which is never fewer than the library's count of whole
// characters). The library refuses a longer text and leaves the cell out.
constexpr qsizetype kMaximoCelda = 32767;

// The name of a cell of the sheet ("C1204").
QString nombreCelda(int fila, int columna) {
    char nombre[LXW_MAX_CELL_NAME_LENGTH] = {};
    lxw_rowcol_to_cell(nombre, lxw_row_t(fila), lxw_col_t(columna));
    return QString::fromLatin1(nombre);
}

// Why the sheet cannot hold the texts of `r` and `h` (the shown columns `visibles`), or "": the
// first cell longer than a cell holds, named by its place in the sheet and in the results, its
// length and the limit, and how many more there are. Told before anything is written, so that
// no workbook ever lacks a cell.
QString textoDemasiadoLargo(const ResultadoConsulta& r, const HojaExportacion& h, const QList<int>& visibles) {
    QString primera;
    qsizetype largo = 0, mas = 0;
    const auto mirar = [&](const QString& texto, const auto& nombrar) {
        if (texto.size() <= kMaximoCelda) return;
        if (!primera.isEmpty()) {
            ++mas;
            return;
        }
        primera = nombrar();
        largo = texto.size();
    };
    mirar(h.a1, [] { return QString("el título (celda A1)"); });
    mirar(h.a2, [] { return QString("la descripción de las condiciones (celda A2)"); });
    for (int k = 0; k < visibles.size(); ++k) {
        const QString& cabecera = r.columnas[visibles[k]].cabecera;
        mirar(cabecera, [&] { return QString("la cabecera de la columna %1 (celda %2)").arg(k + 1).arg(nombreCelda(2, k)); });
        for (int f = 0; f < r.numFilas(); ++f)
            mirar(r.celda(f, visibles[k]), [&] {
                return QString("la celda %1 (fila %2 de los resultados, columna '%3')")
                    .arg(nombreCelda(f + 3, k))
                    .arg(f + 1)
                    .arg(cabecera);
            });
    }
    if (primera.isEmpty()) return {};
    QString texto = QString("%1 tiene %2 caracteres, y una celda de un libro de Excel admite %3 como máximo.")
                        .arg(primera, plataforma::FormatoEntero(largo), plataforma::FormatoEntero(kMaximoCelda));
    if (mas == 0) return texto + " Acorte ese texto y vuelva a exportar los resultados.";
    texto += mas == 1 ? QString(" Hay otra celda con un texto tan largo.")
                      : QString(" Hay otras %1 celdas con textos tan largos.").arg(plataforma::FormatoEntero(mas));
    return texto + " Acorte esos textos y vuelva a exportar los resultados.";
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

// Why `datos`, the part `parte` of a workbook, is not one whole XML document, or "" when it is:
// read to its end, well formed, nothing missing after its root element. The rows of a sheet
// (its `row` elements) counted in `filas`; a table of strings holding every string it counts.
QString parteIncompleta(const QByteArray& datos, const QString& parte, qsizetype* filas,
                        const std::function<void(double)>& leido) {
    // Read from a device, a piece at a time (given whole, the reader would first turn all of
    // it into text at once), so that a large part tells how far it is read.
    QBuffer bytes;
    bytes.setData(datos);
    bytes.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&bytes);
    x.setNamespaceProcessing(false);  // what is looked at is the document's whole structure
    qsizetype vueltas = 0;
    qsizetype elementos = 0, cadenas = 0;
    qsizetype declaradas = -1;  // the strings a table of strings says it holds
    bool acabado = false;
    for (;;) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (x.hasError()) break;
        if (leido && ++vueltas % 16384 == 0) leido(double(bytes.pos()) / double(std::max<qsizetype>(1, datos.size())));
        if (t == QXmlStreamReader::StartElement) {
            ++elementos;
            if (x.name() == u"row") ++*filas;
            else if (x.name() == u"si") ++cadenas;
            else if (x.name() == u"sst" && x.attributes().hasAttribute("uniqueCount"))
                declaradas = x.attributes().value("uniqueCount").toLongLong();
        } else if (t == QXmlStreamReader::EndDocument) {
            acabado = true;
            break;
        }
    }
    if (x.hasError())
        return QString("la parte '%1' está cortada o dañada (%2 bytes; línea %3, columna %4: %5).")
            .arg(parte)
            .arg(datos.size())
            .arg(x.lineNumber())
            .arg(x.columnNumber())
            .arg(x.errorString());
    if (!acabado || elementos == 0) return QString("la parte '%1' está vacía (%2 bytes).").arg(parte).arg(datos.size());
    if (declaradas >= 0 && declaradas != cadenas)
        return QString("la parte '%1' tiene %2 textos de %3.").arg(parte).arg(cadenas).arg(declaradas);
    return {};
}

}  // namespace

QString libroIncompleto(const QString& ruta, int filas, const AvanceLibro& avance) {
    int codigo = 0;
    zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return "el archivo escrito no se puede leer: " + texto;
    }
    // Every part the archive holds, read whole (its checksum checked) as the document it is; the
    // parts every workbook has and every part its table of contents lists, there.
    QStringList requeridas{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                           "xl/worksheets/sheet1.xml"};
    QStringList leidas;
    QString fallo;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    zip_uint64_t total = 0, hechos = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total += st.size;
    }
    for (zip_int64_t i = 0; i < n && fallo.isEmpty(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            fallo = QString("la parte %1 del archivo no se puede leer.").arg(i + 1);
            break;
        }
        const QString parte = QString::fromUtf8(st.name);
        if (st.size > zip_uint64_t(std::numeric_limits<int>::max() / 2)) {
            fallo = QString("la parte '%1' es demasiado grande (%2 bytes).").arg(parte).arg(st.size);
            break;
        }
        // How far the part is: its bytes unpacked (the first half), then read as a document.
        const auto leido = [&](double f) {
            if (avance && total > 0) avance((double(hechos) + f * double(st.size)) / double(total));
        };
        QByteArray datos(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_uint64_t leidos = 0;
        constexpr zip_uint64_t kTrozo = 1 << 20;
        while (f && leidos < st.size) {
            const zip_int64_t trozo = zip_fread(f, datos.data() + leidos, std::min(kTrozo, st.size - leidos));
            if (trozo <= 0) break;
            leidos += zip_uint64_t(trozo);
            leido(0.5 * double(leidos) / double(st.size));
        }
        // Past its end too: a part longer than its entry says, or one whose checksum fails there.
        char mas = 0;
        const zip_int64_t despues = f ? zip_fread(f, &mas, 1) : -1;
        if (f) zip_fclose(f);
        if (!f || leidos != st.size || despues != 0) {
            fallo = QString("la parte '%1' no se puede leer entera.").arg(parte);
            break;
        }
        qsizetype filasHoja = 0;
        fallo = parteIncompleta(datos, parte, &filasHoja, [&leido](double x) { leido(0.5 + 0.5 * x); });
        if (!fallo.isEmpty()) break;
        if (parte == "xl/worksheets/sheet1.xml" && filasHoja != filas)
            fallo = QString("la hoja tiene %1 filas de %2.").arg(filasHoja).arg(filas);
        else if (parte == "[Content_Types].xml") {
            static const QRegularExpression kParte(QStringLiteral("PartName=\"/([^\"]+)\""));
            for (auto it = kParte.globalMatch(QString::fromUtf8(datos)); it.hasNext();)
                if (const QString p = it.next().captured(1); !requeridas.contains(p)) requeridas << p;
        }
        leidas << parte;
        hechos += st.size;
        if (avance && total > 0) avance(double(hechos) / double(total));
    }
    zip_discard(zip);
    if (!fallo.isEmpty()) return fallo;
    for (const QString& p : std::as_const(requeridas))
        if (!leidas.contains(p)) return QString("falta la parte '%1'.").arg(p);
    return {};
}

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
                   const QString& temporal, const AvanceLibro& avance) {
    // How far the write is: the cells (up to kCeldas), the library's own writing of the file (up
    // to kEscrito), the read back (to the end).
    constexpr double kCeldas = 0.3, kEscrito = 0.7;
    const auto avanzar = [&avance](double f) {
        if (avance) avance(f);
    };
    // The shown columns, packed from column A.
    QList<int> visibles;
    for (int c = 0; c < r.numColumnas(); ++c)
        if (r.visible(c)) visibles << c;
    // A text the sheet cannot hold refuses the whole export before anything is written.
    if (const QString largo = textoDemasiadoLargo(r, h, visibles); !largo.isEmpty()) {
        if (error) *error = largo;
        return false;
    }
    const QByteArray nombre = QFile::encodeName(ruta);
    QByteArray carpetaTemporal = QFile::encodeName(temporal);
    lxw_workbook_options opciones{};
    opciones.tmpdir = temporal.isEmpty() ? nullptr : carpetaTemporal.data();
    lxw_workbook* libro = workbook_new_opt(nombre.constData(), &opciones);
    if (!libro) {
        if (error) *error = "No se ha podido crear el libro.";
        return false;
    }
    // Every write's answer is looked at: a cell the library refuses is never left out in silence.
    // The first refusal ends the export, naming the cell; nothing of the workbook is written.
    QString rechazo;
    const auto comprobar = [&rechazo](lxw_error e, const auto& donde) {
        if (e != LXW_NO_ERROR && rechazo.isEmpty())
            rechazo = plataforma::conDetalle(QString("no se ha podido escribir %1 en el libro.").arg(donde()),
                                             QString::fromUtf8(lxw_strerror(e)));
        return rechazo.isEmpty();
    };
    const auto celdaEn = [](int fila, int columna) {
        return [=] { return "la celda " + nombreCelda(fila, columna); };
    };
    const auto abandonar = [&] {
        lxw_workbook_free(libro);
        if (error) *error = rechazo;
        return false;
    };
    const QByteArray nombreDeHoja = nombreHoja(h).toUtf8();
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nombreDeHoja.constData());
    if (!hoja) {
        rechazo = QString("no se ha podido añadir la hoja '%1' al libro.").arg(QString::fromUtf8(nombreDeHoja));
        return abandonar();
    }
    lxw_format* celda = formatoCelda(libro, false);
    lxw_format* cabecera = formatoCelda(libro, true);

    // Each shown column as wide as its longest text.
    const double celdas = std::max(1.0, double(visibles.size()) * r.numFilas());
    for (int k = 0; k < visibles.size(); ++k) {
        const int c = visibles[k];
        qsizetype ancho = r.columnas[c].cabecera.size();
        if (!comprobar(worksheet_write_string(hoja, 2, lxw_col_t(k), r.columnas[c].cabecera.toUtf8().constData(),
                                              cabecera),
                       celdaEn(2, k)))
            return abandonar();
        for (int f = 0; f < r.numFilas(); ++f) {
            const QString t = r.celda(f, c);
            ancho = std::max(ancho, t.size());
            // As text: a cell that starts with "=" is no formula.
            if (!comprobar(worksheet_write_string(hoja, lxw_row_t(f + 3), lxw_col_t(k), t.toUtf8().constData(), celda),
                           celdaEn(f + 3, k)))
                return abandonar();
            if (f % 4096 == 4095) avanzar(kCeldas * (double(k) * r.numFilas() + f) / celdas);
        }
        if (!comprobar(worksheet_set_column(hoja, lxw_col_t(k), lxw_col_t(k),
                                            double(std::min<qsizetype>(ancho, 80)) + 2, nullptr),
                       [k] { return QString("el ancho de la columna %1").arg(k + 1); }))
            return abandonar();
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
    comprobar(worksheet_write_string(hoja, 0, 0, h.a1.toUtf8().constData(), titulo), celdaEn(0, 0));
    for (int k = 1; k < ultima; ++k) comprobar(worksheet_write_blank(hoja, 0, lxw_col_t(k), banda), celdaEn(0, k));

    lxw_format* pequena = workbook_add_format(libro);
    format_set_font_size(pequena, 8);
    if (h.condiciones) format_set_text_wrap(pequena);
    comprobar(worksheet_write_string(hoja, 1, 0, h.a2.toUtf8().constData(), pequena), celdaEn(1, 0));
    comprobar(worksheet_write_blank(hoja, 1, 1, pequena), celdaEn(1, 1));
    if (!rechazo.isEmpty()) return abandonar();

    avanzar(kCeldas);

    // The library writes the file in one call that tells nothing as it goes: it works on a
    // thread of its own while this one shows that it goes on, the bar moving towards its end
    // as the time its cells take goes by.
    const double previsto = 0.05 + celdas * 1.5e-6;  // seconds, about
    int codigo = 0;
    lxw_error e = LXW_NO_ERROR;
    if (!avance) {
        errno = 0;
        e = workbook_close(libro);
        codigo = errno;
    } else {
        auto cierre = std::async(std::launch::async, [libro] {
            errno = 0;
            const lxw_error x = workbook_close(libro);
            return std::pair<lxw_error, int>(x, errno);
        });
        QElapsedTimer reloj;
        reloj.start();
        while (cierre.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            avanzar(kCeldas + (kEscrito - kCeldas) * (1.0 - std::exp(-double(reloj.elapsed()) / 1000.0 / previsto)));
        std::tie(e, codigo) = cierre.get();
    }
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
    avanzar(kEscrito);
    const auto leido = [&avanzar](double f) { avanzar(kEscrito + (1 - kEscrito) * f); };
    if (const QString incompleto = libroIncompleto(ruta, filas, leido); !incompleto.isEmpty()) {
        const QString carpeta = temporal.isEmpty() ? plataforma::carpetaTemporalSistema() : temporal;
        const qint64 libre = plataforma::espacioLibre(carpeta);
        if (error)
            *error = libre >= 0 && libre < 65536
                         ? plataforma::explicarErrorSistema(ENOSPC, carpeta, incompleto)
                         : plataforma::conDetalle("El libro escrito está incompleto.", incompleto);
        return false;
    }
    return true;
}

bool guardarLibro(const QString& destino, const ResultadoConsulta& r, const HojaExportacion& h, QString* error,
                  const AvanceLibro& avance) {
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
    if (!escribirLibro(escritura.provisional(), r, h, &causa, escritura.carpeta(), avance) ||
        !escritura.nombrar(false, &causa))
        return fallo(enLinea(causa));
    return true;
}

QString exportarResultado(QWidget* ventana, ResultadoConsulta r, HojaExportacion h) {
    using namespace plataforma;
    const QPointer<QWidget> duena(ventana);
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
        // A long write shows how far it is.
        AvisoProgreso aviso(kTituloExportar, kTextoProgresoExportar);
        ok = guardarLibro(ruta, r, h, &error, [&aviso](double f) { aviso.avanzar(f); });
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
    if (b == Boton::Si) Ejecutar_fichero(duena.data(), ruta, "Open");
    return ruta;
}

}  // namespace consultas
