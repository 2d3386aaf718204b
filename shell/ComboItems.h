// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Editable combo boxes that never show a value other than the one in effect.

class QComboBox;

namespace Shell {

// For an editable box: when the user leaves box, or presses Return in it, it shows its
// selected item's text again (or, while nothing is selected, the text it showed when
// it got the focus) unless the box itself took the typed text as a selection. So text
// that is no item ("99", "abc") never stays on show. The typed text is never read as
// a value here: only the selection sets one. Opening a list or switching to another
// window keeps the text being typed.
void ShowOnlyItems(QComboBox* box);

} // namespace Shell
