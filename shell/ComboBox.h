// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything a combo box of either trainer does: its set-up, what typing, Enter and
// leaving do to its text and selection, and its list of suggestions.

#include <QStringList>

class QComboBox;

namespace Shell {

// What typing into a combo box offers: nothing, or a list of the items it starts.
enum class Completion { None, Suggest };

// An editable combo box, at the place and in the font its form gives it, whose list never
// changes and whose drop-down list is kDropDownHeight px high. Only the selection sets a
// value, and typing alone selects nothing ("12" on the way to "123" is no speed); the box
// shows no text that is not an item once the user is done with it:
// - Enter (or keypad Enter) and leaving the box take the item the typed text names in
//   full; any other text gives way to the selected item's text again (or, while
//   nothing is selected, to the text the box showed when it got the focus).
// - The mouse wheel steps the selection but never takes the focus.
// - Opening a list or switching to another window keeps the text being typed.
// - A click anywhere while the suggestion list is open closes the list and then does
//   what it does when no list is open.
void SetUpComboBox(QComboBox* box, const QStringList& items, int selected, Completion completion);

} // namespace Shell
