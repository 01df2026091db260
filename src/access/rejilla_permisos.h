#pragma once
#include <QPixmap>
#include <QTableWidget>

namespace acceso {

// The rights grid of the user window: one row per area and one column per action. A rights
// cell holds "1" (granted, a green tick), "0" (not granted, a red cross) or "N/A" (the pair
// does not apply; it never changes). A click toggles one cell; a double-click on an area, an
// action caption or the corner cell toggles a whole row, column or the whole grid, each
// alternating grant and revoke by its own marker.
//
// Rows 0 and columns 0 are hidden and hold the markers; row 1 holds the action captions,
// column 1 the area captions, cell (1, 1) is the corner; rights cells are rows 2 to 15,
// columns 2 to 7.
class RejillaPermisos : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kFilas = 16;
    static constexpr int kColumnas = 8;

    explicit RejillaPermisos(QWidget* padre = nullptr);

    void Preparar_tabla();
    void No_aplica(int fila, int columna);
    void Activar_todo();
    bool Leer_Permiso(const QString& modulo, const QString& accion) const;
    void Escribir_Permiso(const QString& modulo, const QString& accion, bool tipo);
    void Seleccionar_Celda(int fila, int columna);

    // The state text of a cell ("1", "0", "N/A", a caption, a marker or "").
    QString texto(int fila, int columna) const;
    static int filaDe(const QString& modulo);     // -1 for an unknown key
    static int columnaDe(const QString& accion);  // -1 for an unknown key

    // What a click and a double-click on a cell do.
    void pulsar(int fila, int columna);
    void dobleClic(int fila, int columna);

    static QPixmap imagenConcedido();
    static QPixmap imagenDenegado();

signals:
    // A click in the rights region or a double-click toggle: the record has changed.
    void modificado();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QTableWidgetItem* celda(int fila, int columna);
    void establecer(int fila, int columna, const QString& estado);
    void ponerEstado(int fila, int columna, bool concedido);
    void aspectoTitulo(int fila, int columna);
    void alternar(int filaMarcador, int columnaMarcador, const QList<QPair<int, int>>& celdas);

    QModelIndex pulsada_;
    bool tras_doble_ = false;
};

}  // namespace acceso
