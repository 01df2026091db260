#pragma once

#include <QStringList>

#include <functional>

class QComboBox;
class QWidget;

namespace plataforma {

// The pause after which what is typed in a list starts a new search, in every list: the
// program's own search (buscarAlTeclear) and Qt's (the lists and lists of items it searches
// itself, whose QApplication::keyboardInputInterval the program sets to it as it prepares its
// lists). A dead-key accent counts as a key: the pause runs from it, so that the letter before
// it, "´" and the letter it gives come in one search when each follows the one before within the
// pause. It counts however the platform delivers it: as a key press, as text still being
// composed, or (Qt's compose input method, which takes the press and shows nothing) only as the
// key released.
constexpr int kPausaBusquedaMs = 1500;

// Typing in a closed list (a drop-down list the user cannot type into) chooses the first item
// that begins with everything typed so far, without regard to case; a space is part of the typed
// text like any letter, so "COLIFLOR P" finds "COLIFLOR PELADO". The list opens only by its own
// key (F4, Alt+Down) or its button. The same search runs in the open list, where Enter chooses
// the item, closes the list and reaches the list box as an Enter of its own (so a window that
// accepts on Enter in the list accepts at once).
//
// Backspace takes back the last typed character, a character the list refused first ("bo", "q"
// refused, Backspace, "l" finds "bolsa"); arrows, Home, End and the page keys, a click,
// losing the focus or a pause of more than a second and a half start a new search. A character
// that would leave no item matching is refused with a beep and the choice stays.
//
// What an input method writes (a letter with a dead-key accent: "´" then "e" gives "é") is typed
// like a key, in the closed list and in the open one: "KÉFIR P" finds "KÉFIR PASTEURIZADO".
void buscarAlTeclear(QComboBox* lista);

// An editable list opened dropped down takes what the user types into its box, as it does closed:
// printable keys, what an input method writes (a dead-key accent) and the editing keys (Backspace,
// Delete, Left, Right, Home, End, paste, cut, copy, select all, undo) edit the box's text; Up,
// Down and the page keys move in the list, and Enter then chooses the entry moved to. Enter
// without such a move (or after typing) closes the list with the box's text as it stands and
// reaches the list as an Enter of its own (a prompt answers, a window's field moves on). Escape,
// Tab, F4 and Alt+Down keep their meaning. Called again on the same list, it does nothing more.
void tecleoEnListaAbierta(QComboBox* lista);
// The same for every editable list `ventana` holds, and tecladoEnListas(ventana).
void tecleoEnListasAbiertas(QWidget* ventana);

// Every list (QComboBox) and list of items (QAbstractItemView) under `raiz`, and from then on
// every one the program makes, wherever (windows, prompts, the dialog library), takes the same
// keys: an editable list opened dropped down takes typing into its box (tecleoEnListaAbierta);
// a list or list of items takes a dead-key accent into Qt's own search, searches at the one
// pause (kPausaBusquedaMs) counted from the last key, the dead key included; Backspace takes back
// the last character of Qt's search, a character it refused first, as in the program's own
// search ("menús q" refused, Backspace, "e" finds "Menús en que aparece un Plato"); and each list
// tells whether the gesture that activated it changed its entry (eleccionCambiada).
void tecladoEnListas(QWidget* raiz = nullptr);

// Runs `paso` once the search that chose the entry of `lista` is over, for a window that follows
// its list's activation with a step that takes the focus away from it (the name box of the
// language chosen): at once when the gesture that activated the list typed nothing (a click, the
// arrows, the wheel, Enter or a click in the open list) or outside a gesture; after letters typed
// in the list, once the search's pause (kPausaBusquedaMs) has run out with no other key in the
// list, so that the rest of a word typed reaches the list, never the box the step focuses. Another
// key that ends the search there (Enter, Escape, an arrow) runs it then; the focus leaving the
// list first (Tab, a click elsewhere) drops it. A later call replaces a step still waiting.
// The wait is the single-shot timer named "pausaBusqueda", a child of the list.
void alAcabarBusqueda(QComboBox* lista, std::function<void()> paso);

// Whether the gesture that activated `lista` (activated, textActivated) changed its entry: false
// for a pick in the open list of the entry it had (Qt activates the list for it, as for any pick
// there), which a window that follows its list's entry passes over. True when unknown.
bool eleccionCambiada(const QComboBox* lista);

// Whether `texto`, the text `lista` says it now has (editTextChanged), differs from the text it had
// as the user's gesture on it began: false for a text typed over with the same entry (the
// completion writes back the entry typed over). True outside a gesture, and when unknown.
bool textoCambiado(const QComboBox* lista, const QString& texto);

// A list that may hold thousands of names (every product, every sheet): each item is one line
// in the list's font, so its view measures one item for all of them; and it drops down under
// its box, as a drop-down list does (the style's list placed over the box measures every name
// with its height and shape), as wide as the box or, when an entry needs more, as wide as the
// widest entry needs (anchoDesplegado), within the screen: a name reads whole. One the user
// cannot type into finds what is typed (buscarAlTeclear).
void prepararListaLarga(QComboBox* lista);

// The width in pixels that the dropped list of a long list needs for its widest entry to read
// whole: the entry, its margins, the frames and the scroll bar. Measured once for each filling
// of the list.
int anchoDesplegado(const QComboBox* lista);

// Fills the long list `lista` (prepararListaLarga) with `textos`, which become its model (the
// combo's own model would build an item with a table of roles for each), after an empty first
// item when `vacio`. Texts given again as the very same list (the same shared data: the names of
// the entries a pick keeps between two picks, registro::entradasGuardadas) take the type-ahead
// index of buscarAlTeclear and the dropped width (anchoDesplegado) made for them before, in
// whatever list they were shown: a pick repeated makes neither anew. The texts of the last few
// such fillings are kept for that, each only while somebody else still holds them (the pick's
// source, a list that shows them): texts read anew after a commit leave the old ones to go.
void ponerTextosLargos(QComboBox* lista, const QStringList& textos, bool vacio = false);

// Makes `textos`, as they stand, the items of the long list `lista` (prepararListaLarga) in one
// insertion: the texts themselves become its model (the combo's own model would build an item
// with a table of roles for each one: with 80 000 names, a good part of the fill). Nothing is
// kept for another list (ponerTextosLargos keeps the names a pick shows again).
void ponerTextosComoModelo(QComboBox* lista, const QStringList& textos);

}  // namespace plataforma
