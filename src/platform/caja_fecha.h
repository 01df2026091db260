#pragma once
#include <QString>
#include <functional>
#include <optional>

class QEvent;
class QLineEdit;
class QObject;

namespace plataforma {

// Puts a date box (`caja`, masked with kMascaraFecha) on the date's paste rule, whoever made it
// (a window's date box, the dialog library's date prompt): a text pasted into it (Ctrl+V, the
// context menu, the middle button, an input method) is typed key by key at the cursor, over the
// selection (pegarFecha), as typing the same keys leaves it; one holding a key typing would drop
// (a letter, another separator, a digit past the last place) is refused whole, the box keeping
// what it held, and `avisar` is told the message (title kTituloPegar) once the change is over.
// A text dropped on the box is a date put in: read as a paste over the box's whole text, never
// spliced in at the place between two digits where the mouse let it go. Typed keys, the program's
// own texts, an undo and a redo are left as the mask takes them.
void reglaPegadoFecha(QLineEdit* caja, std::function<void(const QString& aviso)> avisar);

// Whether a key is being typed into a box after the event `e` reached it: true after a key other
// than Paste went down, false after anything that ends typing (the key's release, a mouse press, a
// context menu, the focus, a drag, an input method); nothing when the event changes neither. What
// a key typed brings is the key filters' to judge; anything else is a paste.
std::optional<bool> tecleoTras(const QEvent* e);

// The message of a refused change to a box, told once the change is over (the box is in the
// middle of it when it refuses): one message for one refused change, however many steps of the
// change refuse it.
class AvisoDiferido {
public:
    explicit AvisoDiferido(QObject* caja) : caja_(caja) {}
    void avisar(const QString& aviso, std::function<void(const QString&)> decir);

private:
    QObject* caja_;
    bool pendiente_ = false;
};

}  // namespace plataforma
