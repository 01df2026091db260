#pragma once
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <functional>
#include <future>

class QAction;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QWindow;

namespace shell {

// The background of the main window: grey, with the picture centred at its own size.
class AreaFondo : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    ~AreaFondo() override;
    // Reads the first of `rutas` that holds a picture, in the background while the window is
    // being built; imagen() and the first paint wait for it. None at all: no picture. Asking
    // again for the same paths while they are being read changes nothing.
    void cargarImagen(const QStringList& rutas);
    const QPixmap& imagen() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    mutable QPixmap imagen_;
    mutable std::future<QImage> pendiente_;
    QStringList rutasPendientes_;
};

// The main window: menus, toolbar, status bar and the area that holds every child window.
// Created once per run by `instancia()`, whose first call runs the load steps.
class MDI : public QMainWindow {
    Q_OBJECT
public:
    // The main window, created and loaded on first use. Returns nullptr when the load ended
    // the program (access key cancelled, screen too small).
    static MDI* instancia();
    static MDI* existente();  // nullptr when not loaded
    // Tests: destroys the window so that the next instancia() loads it anew.
    static void descargar();
    // Shows the window maximised (its first showing runs the activation steps).
    void mostrar();

    // A menu item, menu or toolbar button by its control name (`menu_productos`, `bdatos`,
    // `Toolbar1:Compactar BD`), or nullptr.
    QAction* item(const QString& control) const;
    QStringList controles() const;
    QMenu* menuEmergente(const QString& control) const;
    QString panel(int numero) const;  // status bar panel text, 1..9
    void escribirPanel(int numero, const QString& texto);

    AreaFondo* area() const { return area_; }

    // Steps of the main window's life.
    bool cargar();                       // load steps; false when the program was ended
    void activar();                      // activation steps
    void Leer_parametros_configuracion();
    void Cargar_imagen();
    static QStringList rutasFondo();  // the pictures Cargar_imagen tries, in order
    void Limpiar_Temps();
    void escribirPanelUsuario();
    bool confirmarFin();                 // the exit question; true on Yes

    // Child windows: the one of that name is shown normal and brought to the front; the first
    // time it is created by its registered maker. A name with no maker (or whose maker gives no
    // window) opens nothing: nullptr.
    using Fabrica = std::function<QWidget*()>;
    static void registrarVentana(const QString& nombre, const QString& titulo, Fabrica f);
    QWidget* abrirVentana(const QString& nombre);
    // The names of every registered child window (in lower case), for whatever walks them all.
    static QStringList ventanasRegistradas();
    int ventanasHijas() const;
    // Gives the child window `ventana` a fixed border at its own size, 120 twips from the main
    // window's top left corner (record windows, the settings window).
    static void fijarVentanaHija(QWidget* ventana);
    // Activates a child window and brings it to the front; one of fixed size comes back at its
    // own size when the area had maximised it (the "Ventana" menu's entries).
    void traerAlFrente(QMdiSubWindow* sub);
    static bool tamanoFijo(const QWidget* marco);
    QWidget* primeraVentanaHija() const;

    // The command of a menu item or toolbar key; areas and later steps plug in here.
    void registrarComando(const QString& control, std::function<void()> comando);
    void ejecutarComando(const QString& control);
    // The controls that have a command registered, sorted, for whatever walks them all.
    QStringList comandos() const;

signals:
    void activado();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    MDI();
    void construirMenus();
    void construirBarra();
    void construirEstado();
    void vigilarActivacion(QWindow* nueva);

    AreaFondo* area_ = nullptr;
    QToolBar* barra_ = nullptr;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> emergentes_;
    QVector<QAction*> botones_;  // index 1..21
    QVector<QLabel*> paneles_;   // index 1..9
    QHash<QString, std::function<void()>> comandos_;
    // Another window of the program had the focus since the main window last had it.
    bool otraVentanaConFoco_ = false;
    bool cargada_ = false;
    bool mostrada_ = false;
};

}  // namespace shell
