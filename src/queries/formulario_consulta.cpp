#include "formulario_consulta.h"

#include "detalle.h"
#include "exportacion.h"
#include "impresion_consulta.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "registro/iconos_barra.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace consultas {

using plataforma::twipsAPixeles;

namespace {

constexpr int kAltoVentana = 8790;
constexpr int kAltoTabla = 6705;
constexpr int kAltoTablaCorta = 6225;

QFont fuente(double puntos, bool negrita) {
    QFont f("Comic Sans MS");
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, double puntos, bool negrita,
                 const QColor& color) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setFont(fuente(puntos, negrita));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

Qt::Alignment alineacion(int codigo) {
    switch (codigo) {
    case kAlinIzquierda: return Qt::AlignLeft | Qt::AlignVCenter;
    case kAlinCentroArriba: return Qt::AlignHCenter | Qt::AlignTop;
    case kAlinDerecha: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

Formulario_consulta::Formulario_consulta(const Catalogo& catalogo, QWidget* padre) : QWidget(padre), k_(catalogo) {
    setObjectName(k_.ventana);
    setWindowTitle(k_.caption);
    setFixedSize(twipsAPixeles(k_.ancho - 90), twipsAPixeles(kAltoVentana - 90));

    const QColor rojizo(64, 0, 0);
    colocar(etiqueta(this, "Label1", "Tipo de Consulta", 8.25, true, rojizo), 240, 120, 3000, 255);
    consulta_ = new QComboBox(this);
    consulta_->setObjectName("Consulta");
    consulta_->setFont(fuente(8.25, true));
    consulta_->setEditable(false);
    QPalette pc = consulta_->palette();
    pc.setColor(QPalette::Button, QColor(224, 224, 224));
    pc.setColor(QPalette::Base, QColor(224, 224, 224));
    consulta_->setPalette(pc);
    colocar(consulta_, 120, 480, k_.anchoConsulta, 360);

    struct B {
        const char* nombre;
        const char* ayuda;
        QIcon icono;
        void (Formulario_consulta::*accion)();
    };
    QStyle* st = style();
    const QList<B> botones{
        {"Ejecutar", "Ejecutar consulta", st->standardIcon(QStyle::SP_MediaPlay), &Formulario_consulta::Ejecutar},
        {"Imprimir", "Imprimir resultados de la consulta", registro::iconoBarra("Imprimir"),
         &Formulario_consulta::Imprimir},
        {"Exportar_Xls", "Exportar resultados a Excel", st->standardIcon(QStyle::SP_DialogSaveButton),
         &Formulario_consulta::Exportar_Xls},
        {"Ordenar_Asc", "Ordenar resultados en orden Ascendente", st->standardIcon(QStyle::SP_ArrowUp), nullptr},
        {"Ordenar_Desc", "Ordenar resultados en orden Descendente", st->standardIcon(QStyle::SP_ArrowDown), nullptr},
        {"Ayuda_añadir_receta_base", "Mostrar ayuda", registro::iconoBarra("Ayuda"), &Formulario_consulta::Ayuda},
    };
    for (int i = 0; i < botones.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(botones[i].nombre));
        b->setToolTip(QString::fromUtf8(botones[i].ayuda));
        b->setIcon(botones[i].icono);
        b->setAutoRaise(false);
        colocar(b, k_.xEjecutar + i * 360, 465, 375, 375);
        if (botones[i].accion) connect(b, &QToolButton::clicked, this, botones[i].accion);
        botones_ << b;
    }
    connect(botones_[3], &QToolButton::clicked, this, [this] { Ordenar(true); });
    connect(botones_[4], &QToolButton::clicked, this, [this] { Ordenar(false); });

    colocar(etiqueta(this, "Label2", "Resultados", 8.25, true, rojizo), 240, 960, 2400, 255);
    panel_ = new QLabel(this);
    panel_->setObjectName(k_.conExplicacion ? "Lbl_detras_tabla" : "Label8");
    panel_->setAutoFillBackground(true);
    panel_->setFrameShape(QFrame::Box);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, Qt::white);
    panel_->setPalette(pp);
    panel_->setEnabled(false);
    colocar(panel_, 120, 1320, k_.anchoTabla + 60, kAltoTabla + 90);

    tabla_ = new QTableWidget(this);
    tabla_->setObjectName("Tabla");
    shell::prepararRejilla(tabla_);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->horizontalHeader()->setStretchLastSection(false);
    colocar(tabla_, 150, 1350, k_.anchoTabla, kAltoTabla);
    tabla_->hide();
    connect(tabla_, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) { abrirFila(fila); });

    espera_ = etiqueta(this, "Label_espera", "Ejecutando la consulta ...", 8.25, true, QColor(192, 0, 0));
    espera_->setAlignment(Qt::AlignCenter);
    colocar(espera_, k_.conExplicacion ? 1200 : 1320, 840, k_.anchoEspera, 255);
    espera_->hide();

    if (k_.conExplicacion) {
        explicacion_ = etiqueta(this, "Explicacion", QString(), 6.75, false, QColor(64, 64, 64));
        explicacion_->setWordWrap(true);
        explicacion_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        colocar(explicacion_, 120, 7680, 7080, 555);
    }
    if (k_.conUnidad) {
        unidad_ = etiqueta(this, "Unidad", QString(), 6.75, false, QColor(128, 128, 128));
        unidad_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colocar(unidad_, 2880, 960, 5760, 195);
        unidad_->hide();
    }
    detalle_ = etiqueta(this, "Label_detalle", "Para ver un resultado en detalle, haga doble click sobre él", 6.75,
                        false, QColor(128, 128, 128));
    detalle_->setWordWrap(true);
    detalle_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    colocar(detalle_, 120, 8220, 3720, 390);
    cuenta_ = etiqueta(this, "Num_registros", QString(), 8.25, true, QColor(0, 0, 64));
    cuenta_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colocar(cuenta_, k_.xCuenta, 8280, 3120, 255);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &Formulario_consulta::Timer1_Timer);
    timer_->start();
}

void Formulario_consulta::colocar(QWidget* w, int x, int y, int ancho, int alto) {
    w->setGeometry(twipsAPixeles(x), twipsAPixeles(y), twipsAPixeles(ancho), twipsAPixeles(alto));
}

QToolButton* Formulario_consulta::boton(const QString& nombre) const {
    for (QToolButton* b : botones_)
        if (b->objectName() == nombre) return b;
    return nullptr;
}

void Formulario_consulta::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (colocada_) return;
    colocada_ = true;
    shell::MDI::fijarVentanaHija(this);
}

void Formulario_consulta::Timer1_Timer() {
    timer_->stop();
    cargar_listas();
    cuenta_->setText(k_.palabraCuenta + "0");
}

void Formulario_consulta::cargar_listas() {
    consulta_->clear();
    consulta_->addItems(k_.nombres());
    consulta_->setCurrentIndex(-1);
}

QString Formulario_consulta::textoCuenta() const {
    const int n = e_.resultado.numFilas();
    return k_.palabraCuenta + (n < 1 ? QString("0") : plataforma::Format(n, "#,##"));
}

void Formulario_consulta::Ejecutar() {
    using namespace plataforma;
    const EntradaCatalogo* entrada = k_.buscar(consulta_->currentText().trimmed());
    if (consulta_->currentText().trimmed().isEmpty() || !entrada) {
        MsgBox("Indique la consulta que desea realizar", Icono::Exclamacion, Botones::Aceptar, k_.tituloMensaje);
        consulta_->setFocus();
        if (isVisible()) consulta_->showPopup();
        return;
    }
    tabla_->hide();
    Ejecucion nueva = e_;
    try {
        // The prompts show the arrow; the hourglass marks the fill.
        std::optional<RelojArena> reloj;
        const bool hecha = ejecutarConsulta(*entrada, memoria_, nueva, shell::Ruta_base_datos, [&] {
            reloj.emplace();
            espera_->show();
            espera_->repaint();
        });
        espera_->hide();
        if (!hecha) {
            if (explicacion_ && entrada->destino == Destino::Fichas && nueva.consulta.startsWith("Ver "))
                explicacion_->clear();
            return;  // a cancelled prompt: the grid stays hidden, the values as they were
        }
    } catch (const ErrorBD& err) {
        espera_->hide();
        MsgBox(explicarErrorBD(err), Icono::Critico, Botones::Aceptar, k_.tituloMensaje);
        tabla_->setVisible(e_.resultado.numColumnas() > 0);
        return;
    }
    e_ = std::move(nueva);
    destino_ = entrada->destino;
    detalle_->setVisible(e_.detalleVisible);
    if (explicacion_) explicacion_->setText(e_.explicacion);
    if (unidad_) {
        unidad_->setText(e_.nota);
        unidad_->setVisible(!e_.nota.isEmpty());
    }
    const int alto = e_.tablaCorta ? kAltoTablaCorta : kAltoTabla;
    colocar(tabla_, 150, 1350, k_.anchoTabla, alto);
    colocar(panel_, 120, 1320, k_.anchoTabla + 60, alto + 90);
    mostrarResultado();
    cuenta_->setText(textoCuenta());
    tabla_->show();
}

void Formulario_consulta::mostrarResultado() {
    const ResultadoConsulta& r = e_.resultado;
    tabla_->clear();
    tabla_->setColumnCount(r.numColumnas());
    tabla_->setRowCount(r.numFilas() + 1);
    for (int c = 0; c < r.numColumnas(); ++c) {
        const ColumnaResultado& col = r.columnas[c];
        QTableWidgetItem* t = shell::celdaTitulo(tabla_, col.cabecera);
        t->setTextAlignment(alineacion(col.alineacionCabecera));
        tabla_->setItem(0, c, t);
        tabla_->setColumnHidden(c, col.ancho <= 0);
        if (col.ancho > 0) tabla_->setColumnWidth(c, twipsAPixeles(col.ancho));
        for (int f = 0; f < r.numFilas(); ++f) {
            QTableWidgetItem* it = shell::celdaTexto(r.celda(f, c));
            it->setTextAlignment(alineacion(col.alineacion));
            tabla_->setItem(f + 1, c, it);
        }
    }
}

void Formulario_consulta::Ordenar(bool ascendente) {
    if (e_.resultado.numFilas() < 1) return;
    e_.resultado.ordenar(ascendente);
    const bool visible = tabla_->isVisible();
    mostrarResultado();
    tabla_->setVisible(visible);
}

void Formulario_consulta::Imprimir() {
    if (e_.informe.isEmpty()) {
        plataforma::MsgBox("Para poder imprimir primero debe seleccionar y ejecutar la consulta deseada.",
                           plataforma::Icono::Informacion, plataforma::Botones::Aceptar, kTituloImprimir);
        if (consulta_->currentText().trimmed().isEmpty()) {
            consulta_->setFocus();
            if (isVisible()) consulta_->showPopup();
        } else {
            botones_[0]->setFocus();
        }
        return;
    }
    TrabajoConsulta t;
    t.informe = e_.informe;
    t.titulo = &e_.titulo;
    imprimirResultado(e_.resultado, t);
}

void Formulario_consulta::Exportar_Xls() { exportarResultado(this, e_.resultado, HojaExportacion{e_.titulo}); }

void Formulario_consulta::Ayuda() {
    plataforma::Ejecutar_fichero(shell::MDI::existente(),
                                 plataforma::rutaPrograma("Ayuda/" + k_.ayuda + "/index.htm"), "Open");
}

QWidget* Formulario_consulta::abrirFila(int fila) {
    if (fila < 1 || fila > e_.resultado.numFilas()) return nullptr;
    // The rows lead where the query that filled them leads, whatever the list shows now.
    return abrirResultado(destino_, e_.resultado.clave(fila - 1));
}

void registrarVentanasConsulta() {
    for (const Catalogo* k : {&catalogoProductos(), &catalogoProveedores(), &catalogoVinos(), &catalogoClientes(),
                              &catalogoMenus(), &catalogoCartas()})
        shell::MDI::registrarVentana(k->ventana, k->caption.trimmed(), [k] { return new Formulario_consulta(*k); });
    if (!plataforma::hayManejador("guardar_fichero"))
        plataforma::registrarManejador("guardar_fichero", [](const plataforma::Peticion& p) {
            const QString ruta = QFileDialog::getSaveFileName(
                nullptr, p.titulo, p.datos.value("fichero").toString(),
                plataforma::filtroDeFicheros(p.datos.value("filtro").toString()), nullptr,
                QFileDialog::DontConfirmOverwrite);
            if (ruta.isEmpty()) return plataforma::Respuesta::cancelar();
            return plataforma::Respuesta::texto_(ruta);
        });
}

}  // namespace consultas
