// SPDX-License-Identifier: GPL-3.0-or-later
// Building the window from its forms (mainForm.ui, and the shell's sharedForm.ui), then what
// only code can do for its own controls: item lists, starting selections, wiring,
// accessibility links.

#include "mainForm.h"

#include "Accessibility.h"
#include "ComboBox.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "ProgramInfo.h"
#include "SharedControls.h"
#include "Symbols.h"
#include "abtForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <thread>

using Shell::Completion;

namespace {

constexpr int kStartingSpeedItem = 10; // "20" wpm
constexpr int kLongestPause = 10;      // tenths of a second

} // namespace

// validChar is const, so it can only be set in this list, and InitializeComponent already needs it
// to fill srcTextBox. Sleep blocks the calling thread, which is the window's own, so the window
// neither repaints nor takes keys during a wait.
mainForm::mainForm()
    : validChar(Shell::ValidChar()), rndChar(Shell::ClockSeed()),
      Sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
    InitializeComponent();
}

// Each control has this window as its parent, and the timers hang below it through components, so
// QWidget's destructor deletes them all. By then the members declared in mainForm, such as sound
// and Sleep, are already gone.
mainForm::~mainForm() = default;

void mainForm::InitializeComponent() {
    Shell::BuildWindow(*this, kStartingSpeedItem);

    Shell::SetUpComboBox(grComboBox,
                         {QStringLiteral("Random"), QStringLiteral(" 1 symb"),
                          QStringLiteral(" 2 symb"), QStringLiteral(" 3 symb"),
                          QStringLiteral(" 4 symb"), QStringLiteral(" 5 symb")},
                         -1, Completion::None);
    grComboBox->setEditText(QStringLiteral(" Random"));
    connect(grComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::grComboBox_SelectedIndexChanged);
    Shell::LinkCaption(lblGroup, grComboBox, QStringLiteral("Symbols in each group"));

    QStringList pauses;
    for (int tenths = 0; tenths <= kLongestPause; ++tenths) {
        pauses << QString::number(tenths / 10.0, 'f', 1) + QStringLiteral(" sec");
    }
    Shell::SetUpComboBox(pauseComboBox, pauses, 0, Completion::None);
    connect(pauseComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::pauseComboBox_SelectedIndexChanged);
    Shell::LinkCaption(lblPause, pauseComboBox, QStringLiteral("Pause before each group"));

    connect(cbCheckBox, &QCheckBox::toggled, this, &mainForm::cbCheckBox_CheckedChanged);

    Shell::FinishSetUp(*this, Shell::HoldtoneInfo());
}

// JudgeTyped must stay last in the condition, because it can call inTextBox_KeyPress and so change
// the exercise; the tests before it keep out other objects and a locked box. Returning true stops
// the event here, so the box never gets it. Other events go on to the base class.
bool mainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inTextBox && inTextBox->isEnabled() &&
        Shell::JudgeTyped(
            inTextBox, *event, [this](QChar k) { inTextBox_KeyPress(k); }, Shell::ShownBy::Box)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt's own focus chain is used only when MoveFocus returns false; the short circuit keeps the
// focus from moving twice for one Tab.
bool mainForm::focusNextPrevChild(bool next) {
    return Shell::MoveFocus(focusOrder, next) || QWidget::focusNextPrevChild(next);
}

// Takes its text from the same HoldtoneInfo record that SetUpFrame is given.
void mainForm::lblAbout_Click() {
    Shell::ShowAbout(Shell::HoldtoneInfo().about, this);
}
