#include "informe.h"

#include "sesion/perfil.h"

#include "platform/reloj_arena.h"
#include "comandos.h"
#include "configuracion.h"
#include "globales.h"
#include "mdi.h"
#include "mostrar_dsr.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/informes/motor.h"
#include "platform/informes/vista_previa.h"
#include "platform/progreso.h"
#include "platform/ventanas.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>

namespace shell {
namespace {

void completar(informes::TrabajoImpresion& t) {
    informes::establecerImpresora(&impresoraPrograma());  // the printer chosen in the program
    if (t.baseDatos.isEmpty()) t.baseDatos = Ruta_base_datos;
    if (t.moneda.isEmpty()) t.moneda = Simbolo_moneda;
}

// Lays `t` out into `d`; when it cannot, what tells why (empty when laid out): told at once by
// the sequences, once the caller's job has ended by a print that is one job.
std::function<void()> componer(const informes::TrabajoImpresion& t, informes::Documento* d) {
    auto noPreparado = [&t](const QString& causa) -> std::function<void()> {
        const QString texto =
            QString("No se ha podido preparar el informe «%1»: %2").arg(t.informe, plataforma::enLinea(causa));
        return [texto] {
            plataforma::MsgBox(texto, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar,
                               plataforma::kTituloInformes);
        };
    };
    try {
        plataforma::RelojArena reloj;
        *d = informes::componer(t);
        return {};
    } catch (const informes::ErrorInforme& e) {
        // Once per command: a database failure the command has already told is not told again
        // in the report's words.
        return [texto = e.texto(), causa = e.causa()] { plataforma::avisarFallo(texto, plataforma::kTituloInformes, causa); };
    } catch (const plataforma::ErrorBD& e) {
        // A session that no longer holds is told as every refused session is: the log-in is what
        // is needed, not the report.
        if (e.codigo() == plataforma::kCodigoErrorSesion) return [e] { plataforma::avisarErrorBD(e); };
        return noPreparado(plataforma::explicarErrorBD(e));
    } catch (const std::exception& e) {
        return noPreparado(QString::fromUtf8(e.what()));
    }
}

QMdiSubWindow* marcoDe(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

}  // namespace

bool permisoImprimir(int modulo, const QString& texto, const QString& titulo) {
    if (modulo >= 0 && modulo < acceso::kNumModulos && acceso::Permisos_I[size_t(modulo)]) return true;
    plataforma::MsgBox(texto, plataforma::Icono::Informacion, plataforma::Botones::Aceptar, titulo);
    return false;
}

namespace {
// The laid-out document shown, or what tells why it could not be laid out.
QWidget* mostrarOAvisar(const informes::TrabajoImpresion& trabajo, const std::optional<informes::Documento>& doc,
                        const std::function<void()>& avisar, const OpcionesInforme& opciones) {
    if (!doc) {
        avisar();
        return nullptr;
    }
    return mostrarInforme(trabajo, *doc, opciones);
}
}  // namespace

QWidget* Lanzar_informe(informes::TrabajoImpresion trabajo, const OpcionesInforme& opciones) {
    std::function<void()> avisar;
    const std::optional<informes::Documento> doc = prepararInforme(trabajo, &avisar);
    return mostrarOAvisar(trabajo, doc, avisar, opciones);
}

QWidget* Lanzar_informe_preparado(informes::TrabajoImpresion trabajo, const std::function<bool()>& preparar,
                                  const OpcionesInforme& opciones) {
    std::optional<informes::Documento> doc;
    std::function<void()> avisar;
    {
        const QString titulo = trabajo.titulo.isEmpty() ? trabajo.informe : trabajo.titulo;
        plataforma::AvisoProgreso aviso(plataforma::kTituloInformes,
                                        QString("Se está preparando el informe «%1».").arg(titulo));
        if (!preparar()) return nullptr;
        aviso.anidarHasta(1.0);  // the layout tells its pages in the rest of the bar
        doc = prepararInforme(trabajo, &avisar);
    }
    return mostrarOAvisar(trabajo, doc, avisar, opciones);
}

std::optional<informes::Documento> prepararInforme(informes::TrabajoImpresion& trabajo, std::function<void()>* avisar) {
    completar(trabajo);
    informes::Documento doc;
    *avisar = componer(trabajo, &doc);
    if (*avisar) return std::nullopt;
    return doc;
}

QWidget* mostrarInforme(const informes::TrabajoImpresion& trabajo, const informes::Documento& doc,
                        const OpcionesInforme& opciones) {
    auto* vista = new informes::VistaPrevia;
    vista->setObjectName("Informe");
    vista->setWindowTitle(trabajo.titulo);
    vista->setAttribute(Qt::WA_DeleteOnClose);
    vista->mostrar(doc);
    MDI* mdi = MDI::existente();
    if (opciones.enVentanaPrincipal && Informe_en_ventana_principal && mdi) {
        QMdiSubWindow* sub = mdi->area()->addSubWindow(vista);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(trabajo.titulo);
        sub->showMaximized();
        mdi->area()->setActiveSubWindow(sub);
    } else {
        vista->showMaximized();
        vista->raise();
    }
    vista->paginaCompleta();
    return vista;
}

QWidget* Lanzar_DSR(informes::TrabajoImpresion trabajo, const OpcionesVisor& opciones) {
    registrarDisenos();
    completar(trabajo);
    informes::Documento doc;
    if (const std::function<void()> avisar = componer(trabajo, &doc)) {
        avisar();
        return nullptr;
    }
    Mostrar_DSR* visor = Mostrar_DSR::cargada();
    MDI* mdi = MDI::existente();
    bool nueva = false;
    if (!visor) {
        nueva = true;
        visor = new Mostrar_DSR;
        visor->setAttribute(Qt::WA_DeleteOnClose);
        if (mdi) {
            QMdiSubWindow* sub = mdi->area()->addSubWindow(visor);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    visor->mostrar(doc, trabajo.titulo);
    QWidget* marco = marcoDe(visor) ? static_cast<QWidget*>(marcoDe(visor)) : visor;
    if (nueva || opciones.maximizar)
        marco->showMaximized();  // it opens maximised, as designed
    else
        marco->show();
    if (nueva || opciones.alFrente) {
        marco->raise();
        if (auto* sub = marcoDe(visor); sub && mdi) mdi->area()->setActiveSubWindow(sub);
    }
    if (nueva) visor->CRViewer1()->ajustarAncho();
    return visor;
}

int margenEtiquetaTwips(const QString& centimetros) {
    // Read as the settings window reads it; a margin it would refuse (a hand-edited file) is 0.
    return int(plataforma::CLng(leerMargen(centimetros).value_or(0.0) * 567.0));
}

int desplazamientoMenu(long alturaMenu) {
    const qint64 d = plataforma::CLng((16000.0 - double(alturaMenu)) / 2.0);
    return d < 0 ? 0 : int(d);
}

void registrarDisenos() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    using informes::ConfiguracionPagina;
    using informes::ContextoFormato;
    using informes::Ganchos;

    // The product cards: their money fields take the currency symbol of the settings.
    const Ganchos moneda{nullptr, [](ContextoFormato& c) {
                             if (c.banda == "Section2") c.moneda = Simbolo_moneda;
                         }};
    for (const char* n : {"Dsr_Productos_pescados", "Dsr_Productos_quesos", "Dsr_Productos_setas", "Dsr_Productos_otros"})
        informes::registrarGanchos(n, moneda);

    // The menu card stands centred in 16000 twips.
    informes::registrarGanchos("Dsr_Menu", Ganchos{nullptr, [](ContextoFormato& c) {
                                                       if (c.banda == "Section1")
                                                           c.desplazamientoY = desplazamientoMenu(Altura_menu);
                                                   }});

    // The label sheets: A4 with the margins of the settings, read at every print.
    auto etiquetas = [](const QString* sup, const QString* inf, const QString* izq, const QString* der) {
        return Ganchos{[=](ConfiguracionPagina& p) {
                           p.papel = QSizeF(11906, 16838);  // A4
                           p.horizontal = false;
                           p.margenSup = margenEtiquetaTwips(*sup);
                           p.margenInf = margenEtiquetaTwips(*inf);
                           p.margenIzq = margenEtiquetaTwips(*izq);
                           p.margenDer = margenEtiquetaTwips(*der);
                       },
                       nullptr};
    };
    informes::registrarGanchos("Dsr_Ficha_produccion_Etiquetas_2x7",
                               etiquetas(&Margen_sup_2x7, &Margen_inf_2x7, &Margen_izq_2x7, &Margen_der_2x7));
    informes::registrarGanchos("Dsr_Ficha_produccion_Etiquetas_3x8",
                               etiquetas(&Margen_sup_3x8, &Margen_inf_3x8, &Margen_izq_3x8, &Margen_der_3x8));
}

}  // namespace shell
