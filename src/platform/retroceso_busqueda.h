#pragma once

#include <QPersistentModelIndex>
#include <QString>

#include <vector>

class QObject;

namespace plataforma {

// Backspace for the search Qt runs itself in a list or a list of items (QAbstractItemView's
// keyboard search, which a closed QComboBox runs in its view). Qt's search has no Backspace: a
// letter it refused stays in its search text, and every letter after it is refused too. This
// keeps each character given to Qt's search during one search, with the text before it and the
// entry the list stood on then, so that Backspace takes back the last one ("menús q" refused,
// Backspace, "e" finds "Menús en que aparece un Plato"): the entry goes back to the one the
// search stood on before that character, chosen as Qt's search chooses one (a closed list also
// activated), and Qt's search goes on from the text left, its pause counted from the Backspace.
// With nothing left typed the entry stays. Whoever owns it says when a search starts and ends
// (the pause, arrows, a click, the focus leaving the list: tecladoEnListas).
class RetrocesoBusquedaQt {
public:
    // `caracter` given to Qt's search in `lista` (a QComboBox or a QAbstractItemView).
    void anotar(QObject* lista, const QString& caracter);
    // Whether Backspace in `lista` has a character to take back: one was given in this search,
    // and no item of it is being edited (its editor, which holds the focus, takes Backspace).
    bool puede(const QObject* lista) const;
    // Takes back the last character given (puede() first).
    void retroceder(QObject* lista);
    // The search is over: nothing to take back.
    void olvidar();

private:
    struct Paso {
        QString texto;                  // what was typed before the character
        QPersistentModelIndex entrada;  // the entry the list stood on then
    };
    std::vector<Paso> pasos_;
    QString texto_;  // what this search gave Qt's search
};

}  // namespace plataforma
