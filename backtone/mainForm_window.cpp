// SPDX-License-Identifier: GPL-3.0-or-later
// Building Backtone's window from its forms (mainForm.ui, and the shell's sharedForm.ui),
// then what only code can do for its own controls: wiring, accessibility links, the idle
// timer.

#include "mainForm.h"

#include "Accessibility.h"
#include "ComboBox.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "SharedControls.h"
#include "Symbols.h"
#include "abtForm.h"

#include <QEvent>
#include <QRadioButton>
#include <QTimer>
#include <initializer_list>

namespace {

constexpr int kStartingSpeedItem = 5; // "15" wpm

} // namespace

// validChar must be set before InitializeComponent runs, which fills the training-set box from it.
// The restart lambda asks for the program's file only when it is called, and being a plain member
// it can be replaced after construction.
mainForm::mainForm(QWidget* parent)
    : QWidget(parent), validChar(Shell::ValidChar()), rndSrc(Shell::ClockSeed()),
      restartProgram([this] { RestartProcess(Shell::ProgramFile()); }) {
    InitializeComponent();
}

// Nothing to delete by hand: the controls are children of the window or of panel, and the timers
// belong to components, itself a child of the window.
mainForm::~mainForm() = default;

void mainForm::InitializeComponent() {
    Shell::BuildWindow(*this, kStartingSpeedItem);
    aheadTimer = new QTimer(components);

    // Keys only: no input method composes an answer.
    inTextBox->setAttribute(Qt::WA_InputMethodEnabled, false);

    // Bare selection circles; their captions are separate labels the mouse goes through,
    // as it goes through the listen-mode pictures.
    connect(rbTest, &QRadioButton::clicked, this, &mainForm::rbTest_Click);
    connect(rbListen, &QRadioButton::clicked, this, &mainForm::rbListen_Click);
    Shell::LinkCaption(lblTest, rbTest);
    Shell::LinkCaption(lblListen, rbListen);
    Shell::ArrowKeysClick({rbTest, rbListen});
    for (QWidget* seeThrough :
         std::initializer_list<QWidget*>{lblListen, lblTest, lblMode, pictureBox, pbDin}) {
        seeThrough->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Interval 0: a tick whenever no event waits, so a key is never held up by more than
    // one symbol's synthesis.
    connect(aheadTimer, &QTimer::timeout, this, &mainForm::aheadTimer_Tick);
    aheadTimer->start(0);

    Shell::FinishSetUp(*this, Shell::BacktoneInfo());
}

// Returning true ends the event here: the line edit never sees a judged key and does not insert
// it, and inTextBox_KeyPress alone decides what the box shows. Events that JudgeTyped does not
// take go on as usual.
bool mainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inTextBox && Shell::JudgeTyped(
                                    inTextBox, *event, [this](QChar c) { inTextBox_KeyPress(c); },
                                    Shell::ShownBy::Window)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// When MoveFocus reports that it did not move the focus, Qt's own order is used, so Tab still has
// an effect.
bool mainForm::focusNextPrevChild(bool next) {
    return Shell::MoveFocus(focusOrder, next) || QWidget::focusNextPrevChild(next);
}

void mainForm::lblAbout_Click() {
    Shell::ShowAbout(Shell::BacktoneInfo().about, this);
}
