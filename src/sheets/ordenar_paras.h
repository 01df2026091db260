#pragma once
#include "tablas_ficha.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace plataforma {
class ConexionBD;
}

// Putting the paras of a sheet in a new order: the composition's para blocks or the
// elaboration's header-and-step pairs, on any table set (production sheets, base recipes).
//
//     fichas::Ordenar_paras_fichas(editor_->juego(), *editor_,
//                                  [this] { return guardarSilencioso(); },   // true when stored
//                                  [this] { return Id_ficha_actual(); });
//
// The dialog is asked through the prompt seam (kind "Ordenar_paras_fichas": title, question,
// the list of paras; the answer's `valor` is the new order as a list of item numbers, a cancel
// leaves the grids alone), so tests answer it like any other prompt. Nothing is written by the
// dialog: the new order reaches the database with the sheet's next save.
namespace fichas {

class EditorFicha;

inline constexpr char kPeticionOrdenarParas[] = "Ordenar_paras_fichas";

// The click on `Ordenar_paras` of a sheet window: the silent save, then, on the tab shown
// (composition or elaborations), the dialog and the rebuild of that grid. A para the
// composition holds in two blocks is joined first: renumbered in the database and read again
// when the save stored the sheet, joined on screen alone (nothing written, no edit lost) when
// it did not. The editor reports the sheet modified afterwards, also on a cancel. False when
// the dialog was cancelled or not shown (another tab).
// `nombreDialogo` names the dialog window ("Ordenar_paras_fichas_banquetes" on banquet sheets).
// `renumerada` runs once the stored sheet was renumbered, before the dialog (the window reads
// the stored state it compares at its next save again).
bool Ordenar_paras_fichas(const JuegoTablasFicha& juego, EditorFicha& editor, const std::function<bool()>& guardarSilencioso,
                          const std::function<qint64()>& idFicha, const QString& nombreDialogo = "Ordenar_paras_fichas",
                          const std::function<void()>& renumerada = {});

// Gives every para of sheet `idFicha` one ordinal, 1 for the first para in ascending order of
// its text (case aside), in one transaction on the caller's connection (`Romper_orden`).
void Romper_orden(plataforma::ConexionBD& bd, const JuegoTablasFicha& juego, qint64 idFicha);

// The window of the prompt: caption and question set by the caller, the list, "&Aceptar",
// "&Cancelar", and the two move buttons. Enter in the list accepts.
class DialogoOrdenarParas : public QDialog {
    Q_OBJECT
public:
    DialogoOrdenarParas(const QString& titulo, const QString& pregunta, const QStringList& paras,
                        QWidget* padre = nullptr, const QString& nombre = "Ordenar_paras_fichas");
    // The items in their present order, as numbers of the list given.
    QList<int> orden() const;
    QListWidget* Lista() const { return lista_; }
    void Subir_para_Click();
    void Bajar_para_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* pregunta_ = nullptr;
    QListWidget* lista_ = nullptr;
};

// Registers the real dialog for the prompt seam (once).
void registrarDialogoOrdenarParas();

}  // namespace fichas
