#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QTableWidget;
class QTimer;
class QToolButton;

namespace plataforma {
class ConexionBD;
}

// The portion sheet of a carta (`Control_cartas`): the dishes of the carta last shown in the
// carta window, under their classifications, each with a number of portions and a priority of
// one to four stars, printed for the kitchen. Nothing is stored.
namespace cartas {

// The carta whose stored composition the sheet shows (set each time the carta window shows a
// stored carta, and by the first save and save-as of one).
extern qint64 Id_carta_control;

struct FilaControl {
    bool clasificacion = false;
    QString texto;  // the classification, or the dish's name
    qint64 idMenuFicha = 0;
    qint64 idFicha = 0;
    QString clasif;  // the dish's classification, in capitals
};

// The rows of the sheet: a classification row above each run of one stored classification text
// (compared exactly), then its dishes, in the carta's order.
QList<FilaControl> filasControl(plataforma::ConexionBD& bd, qint64 idCarta);
// A count as the sheet shows it: "0", or "#,##" with the locale's thousands separator.
QString textoRaciones(qint64 n);
// The next priority: "*" → "**" → "***" → "****" → "*"; any other text stays.
QString siguientePrioridad(const QString& actual);

struct FilaImpresa {
    QString nombre, raciones, prioridad;
};
// Empties Rdos_consultas and writes the dish rows (Columna_1..3; blank texts left unset), in one
// transaction.
void prepararControl(plataforma::ConexionBD& bd, const QList<FilaImpresa>& filas);

class Control_cartas : public QWidget {
    Q_OBJECT
public:
    explicit Control_cartas(QWidget* padre = nullptr);

    void Preparar_tabla_fichas();
    void Visualizar_composicion_Carta();
    QTableWidget* Fichas() const { return fichas_; }
    QTimer* Timer1() const { return timer_; }
    // The double click on cell (`fila`, `columna`); the quick fill; the print.
    void dobleClic(int fila, int columna);
    void Rellenar_num_raciones_Click();
    void Imprimir_Click();

private:
    bool preguntarRaciones(int fila, const QString& defecto, bool* cancelada);

    QTableWidget* fichas_ = nullptr;
    QToolButton* rellenar_ = nullptr;
    QToolButton* imprimir_ = nullptr;
    QTimer* timer_ = nullptr;
};

// Makes the window known to the main window by name ("Control_cartas").
void registrarVentanaControlCartas();

}  // namespace cartas
