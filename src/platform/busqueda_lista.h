#pragma once

class QComboBox;

namespace plataforma {

// Typing in a closed list (a drop-down list the user cannot type into) chooses the first item
// that begins with everything typed so far, without regard to case; a space is part of the typed
// text like any letter, so "COLIFLOR P" finds "COLIFLOR PELADO". The list opens only by its own
// key (F4, Alt+Down) or its button. The same search runs in the open list, where Enter chooses
// the item, closes the list and reaches the list box as an Enter of its own (so a window that
// accepts on Enter in the list accepts at once).
//
// Backspace takes back the last typed character; arrows, Home, End and the page keys, a click,
// losing the focus or a pause of more than a second and a half start a new search. A character
// that would leave no item matching is refused with a beep and the choice stays.
void buscarAlTeclear(QComboBox* lista);

// A list that may hold thousands of names (every product, every sheet): each item is one line
// in the list's font, so its view measures one item for all of them; and it drops down under
// its box, as wide as the box, as a drop-down list does (the style's list placed over the box
// first measures every name, to be as wide as the longest).
void prepararListaLarga(QComboBox* lista);

}  // namespace plataforma
