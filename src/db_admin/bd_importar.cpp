#include "bd_importar.h"

#include "herramientas.h"
#include "importar_v1.h"
#include "lector_mdb.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace bdadmin {

namespace {

using plataforma::twipsAPixeles;

const QString kTitulo = " Importar datos del Trebalu V1";
const QString kTituloImportar = "Importar información";
constexpr int kAncho = 7575, kAlto = 3555, kAltoProgreso = 5670, kAltoFinal = 4110;

QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho, int alto) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(twipsAPixeles(x), twipsAPixeles(y), twipsAPixeles(ancho), twipsAPixeles(alto));
    l->setWordWrap(true);
    return l;
}

// The window's bars and labels follow the copy; each change is painted at once.
class ProgresoVentana : public ProgresoImportacion {
public:
    explicit ProgresoVentana(BD_Importar* v) : v_(v) {}
    void tabla(const QString& nombre, int numero) override {
        v_->Label_parcial()->setText("Migrando tabla '" + nombre + "'");
        v_->Label_parcial()->repaint();
        v_->Proceso_total()->setValue(std::min(numero, v_->Proceso_total()->maximum()));
        v_->Proceso_total()->repaint();
    }
    void filas(qint64 total) override {
        v_->Proceso_parcial()->setMinimum(0);
        if (total > 0) v_->Proceso_parcial()->setMaximum(int(std::min<qint64>(total, INT_MAX)));
    }
    void fila(qint64 n) override {
        // Painting every row of a large table would cost more than the copy.
        const int max = v_->Proceso_parcial()->maximum();
        if (n == max || n % 50 == 0) {
            v_->Proceso_parcial()->setValue(int(std::min<qint64>(n, max)));
            v_->Proceso_parcial()->repaint();
        }
    }

private:
    BD_Importar* v_;
};

QString baseDatosV1() {
    const QString ini = shell::LeerIni(kSeccionImportacion, kClaveFicheroV1).trimmed();
    if (ini.isEmpty() || !QFileInfo(ini).isFile()) return {};
    return plataforma::LeerDeIni("Servidor", "Base_de_Datos", ini).trimmed();
}

}  // namespace

BD_Importar::BD_Importar(QWidget* padre) : QWidget(padre) {
    setObjectName("BD_Importar");
    setWindowTitle(kTitulo);
    setFixedSize(twipsAPixeles(kAncho), twipsAPixeles(kAlto));

    auto* l3 = etiqueta(this, "Trebalu V1", 240, 120, 1800, 255);
    auto* l4 = etiqueta(this, "Trebalu V2", 5520, 120, 1800, 255);
    for (QLabel* l : {l3, l4}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    // The two editions and the arrow between them.
    auto* izq = new QLabel(this);
    izq->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(40, 40));
    izq->setGeometry(twipsAPixeles(840), twipsAPixeles(420), 48, 48);
    auto* der = new QLabel(this);
    der->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(40, 40));
    der->setGeometry(twipsAPixeles(6120), twipsAPixeles(420), 48, 48);
    auto* flecha = new QLabel(this);
    flecha->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(32, 32));
    flecha->setGeometry(twipsAPixeles(3540), twipsAPixeles(480), 40, 40);

    etiqueta(this, "Base de Datos a importar:", 2040, 1080, 3500, 255);
    ubicacion_ = etiqueta(this, QString(), 240, 1380, 7095, 540);
    ubicacion_->setObjectName("Ubicación");
    ubicacion_->setFrameShape(QFrame::Panel);
    ubicacion_->setFrameShadow(QFrame::Sunken);
    ubicacion_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ubicacion_->setMargin(3);

    cambiar_ = new QPushButton("Indicar ubicación de la Base de Datos a importar", this);
    cambiar_->setObjectName("Cambiar_ubicacion_BD");
    cambiar_->setToolTip("Modificar ubicación de la Base de Datos");
    cambiar_->setGeometry(twipsAPixeles(240), twipsAPixeles(2040), twipsAPixeles(4035), twipsAPixeles(375));

    auto* l1 = etiqueta(this, "Para poder realizar la importación, es necesario que tenga instalado el \"Trebalu V1\".", 240,
                        2520, 7095, 255);
    auto* l5 = etiqueta(this,
                        "En caso de que no lo tenga instalado en este ordenador, indique manualmente la ubicación de la "
                        "base de datos a importar.",
                        240, 2775, 7095, 480);
    for (QLabel* l : {l1, l5}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.9);
        l->setFont(f);
    }

    importar_ = new QPushButton("Importar información", this);
    importar_->setObjectName("Importar_informacion");
    importar_->setToolTip("Importar información del Trebalu V1 al Trebalu V2");
    importar_->setGeometry(twipsAPixeles(4395), twipsAPixeles(2040), twipsAPixeles(2415), twipsAPixeles(375));

    ayuda_ = new QToolButton(this);
    ayuda_->setObjectName("Ayuda_añadir_receta_base");
    ayuda_->setToolTip("Mostrar ayuda");
    ayuda_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ayuda_->setGeometry(twipsAPixeles(6900), twipsAPixeles(2040), twipsAPixeles(435), twipsAPixeles(375));

    frame1_ = new QFrame(this);
    frame1_->setObjectName("Frame1");
    frame1_->setFrameShape(QFrame::StyledPanel);
    frame1_->setGeometry(twipsAPixeles(120), twipsAPixeles(3480), twipsAPixeles(7335), twipsAPixeles(1575));
    auto* l6 = etiqueta(frame1_, "Proceso total", 120, 120, 7000, 255);
    Q_UNUSED(l6);
    total_ = new QProgressBar(frame1_);
    total_->setObjectName("Proceso_total");
    total_->setGeometry(twipsAPixeles(120), twipsAPixeles(390), twipsAPixeles(7095), twipsAPixeles(300));
    labelParcial_ = etiqueta(frame1_, "Proceso total", 120, 810, 7000, 255);
    labelParcial_->setObjectName("Label_parcial");
    parcial_ = new QProgressBar(frame1_);
    parcial_->setObjectName("Proceso_parcial");
    parcial_->setGeometry(twipsAPixeles(120), twipsAPixeles(1080), twipsAPixeles(7095), twipsAPixeles(300));
    frame1_->hide();

    connect(cambiar_, &QPushButton::clicked, this, [this] { Cambiar_ubicacion_BD_Click(); });
    connect(importar_, &QPushButton::clicked, this, [this] { Importar_informacion_Click(); });
    connect(ayuda_, &QToolButton::clicked, this, [this] { Ayuda_Click(); });

    // Load: the old database named by the edition-1 settings file, when there is one.
    const QString v1 = baseDatosV1();
    ubicacion_->setText(v1);
    importar_->setEnabled(!v1.isEmpty());
}

void BD_Importar::mostrarProgreso(bool si) {
    const int alto = twipsAPixeles(si ? kAltoProgreso : kAltoFinal);
    setFixedSize(width(), alto);
    if (auto* marco = parentWidget()) marco->adjustSize();
    frame1_->setVisible(si);
    repaint();
}

void BD_Importar::Cambiar_ubicacion_BD_Click() {
    plataforma::Peticion p;
    p.tipo = "ubicacion_fichero";
    p.titulo = "Indicar la ubicación de la Base de Datos a importar";
    p.datos = {{"fichero", QString()}, {"filtro", "Base de Datos *.mdb | *.mdb"}, {"extension", "*.mdb"}};
    const plataforma::Respuesta r = plataforma::preguntar(p);
    const QString nombre = r.cancelada ? QString() : r.texto.trimmed();
    if (nombre.isEmpty() || nombre == "|" || !rutaAceptable(nombre)) return;
    ubicacion_->setText(nombre);
    importar_->setEnabled(true);
}

void BD_Importar::Ayuda_Click() {
    plataforma::Ejecutar_fichero(window(), plataforma::rutaPrograma("Ayuda/herramientas/index.htm"), "Open");
}

void BD_Importar::Importar_informacion_Click() {
    using namespace plataforma;
    const QString origen = ubicacion_->text().trimmed();
    if (!rutaAceptable(origen)) {
        MsgBox("Únicamente se pueden manejar Base de Datos de carpetas de este equipo o de carpetas de red montadas en él "
               "(/mnt/servidor, /media/red, ...).\n\nLa Base de Datos que desea importar se encuentra en una ubicación a "
               "la que no se puede acceder mediante una carpeta de red montada, por favor, pongase en contado con su "
               "responsable informático para que proceda a montar la carpeta de red en donde reside su Base de Datos.",
               Icono::Exclamacion, Botones::Aceptar, "Ubicación de Bases de Datos");
        return;
    }
    PresenciaV1 presencia;
    {
        RelojArena reloj;
        LectorMdb lector(origen);
        if (lector.ok()) presencia = BD_Correcta(lector.tablas());
    }
    if (!presencia.requeridas) {
        MsgBox("La Base de Datos que está intentado importar no tiene el formato correspondiente al Trebalu V1.",
               Icono::Exclamacion, Botones::Aceptar, kTituloImportar);
        return;
    }
    MsgBox("A continuación, indique el nombre de la nueva Base de Datos a donde quiere que se importe la información del "
           "Trebalu V1.\n\n[La información se importará a una nueva Base de Datos, no siendo posible añadir la "
           "información a otras bases de datos que tuviese]",
           Icono::Informacion, Botones::Aceptar, kTituloImportar);
    QString destino;
    for (;;) {
        Peticion p;
        p.tipo = "ubicacion_fichero";
        p.titulo = "Indicar Base de Datos de destino";
        p.datos = {{"fichero", QFileInfo(shell::Ruta_base_datos).absolutePath() + "/BD_Importada.Mdb"},
                   {"filtro", "Base de Datos *.mdb | *.mdb"},
                   {"extension", "*.mdb"}};
        const Respuesta r = preguntar(p);
        destino = r.cancelada ? QString() : r.texto.trimmed();
        if (destino.isEmpty() || destino == "|" || !rutaAceptable(destino)) return;
        if (!QFileInfo::exists(destino)) break;
        MsgBox("El archivo '" + destino + "' ya existe; indique otro nombre.", Icono::Exclamacion, Botones::Aceptar,
               "Archivo existente");
    }
    total_->setMinimum(1);
    total_->setMaximum(totalTablas(presencia));
    total_->setValue(1);
    parcial_->setMinimum(0);
    parcial_->setValue(0);
    mostrarProgreso(true);
    ProgresoVentana progreso(this);
    RelojArena reloj;
    QString error;
    const bool ok = importarV1(origen, destino, rutaPrograma("Template.dll"), &progreso, &error);
    reloj.liberar();
    mostrarProgreso(false);
    if (!ok) {
        MsgBox("No se ha podido importar la información del Trebalu V1: " + error +
                   "\n\nNo se ha creado la Base de Datos '" + destino + "'.",
               Icono::Exclamacion, Botones::Aceptar, kTituloImportar);
        return;
    }
    MsgBox("La información se ha importado correctamente a la Base de Datos '" + destino +
               "'.\n\n[Nota: En caso de que tuviese creados usuarios y perfiles, será necesario volver a darlos de alta]",
           Icono::Informacion, Botones::Aceptar, kTituloImportar);
}

void importar_datos() {
    if (!sinVentanasAbiertas({"Tiene abierto el módulo de ",
                              ". Si desea importar datos desde el 'Trebalu 1' ha de cerrar todos los formularios abiertos.",
                              "Imposible importar los datos", true}))
        return;
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;
    QWidget* w = mdi->abrirVentana("BD_Importar");
    shell::MDI::fijarVentanaHija(w);
}

void registrarVentanaBDImportar() {
    shell::MDI::registrarVentana("BD_Importar", kTitulo, [] { return new BD_Importar; });
}

}  // namespace bdadmin
