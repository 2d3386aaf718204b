// SPDX-License-Identifier: GPL-3.0-or-later
// Building the window: controls, item lists, starting selections, wiring, the About label.

#include "mainForm.h"

#include "Accessibility.h"
#include "AnswerLog.h"
#include "Appearance.h"
#include "Choices.h"
#include "ComboBox.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "Countdown.h"
#include "Fonts.h"
#include "LogBox.h"
#include "Palette.h"
#include "ProgramInfo.h"
#include "Symbols.h"
#include "abtForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <thread>

using Shell::Completion;
using Shell::Face;
using Shell::MakeFont;

namespace {

constexpr int kSetLength = 50;    // characters the training-set box takes
constexpr int kAnswerLength = 25; // characters the answer box takes
constexpr int kSpeedDigits = 3;   // characters typed into the speed box
constexpr int kLongestPause = 10; // tenths of a second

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

// Builds the whole window in one pass: first it creates the controls, then it styles, fills and
// wires them one by one, and last it sets the focus order and the frame. Each control exists
// before the first signal is connected, so a handler may touch controls that are set up further
// down. Starting selections are made before the matching connect, so they do not run the handlers;
// the initial field values in mainForm.h must therefore agree with the items selected here.
void mainForm::InitializeComponent() {
    // The designed palette and style first: the controls' own colours go on top of them.
    Shell::UseDesignedLooks(this);
    // Created in stacking order, bottom first: later controls lie above earlier ones.
    components = new QObject(this);
    // The timers are children of components, itself a child of the window, so neither needs a
    // delete.
    timer1 = new QTimer(components);
    timer2 = new QTimer(components);
    ctrRichTextBox = new Shell::LogBox(this);
    grComboBox = new QComboBox(this);
    wpmComboBox = new QComboBox(this);
    hzComboBox = new QComboBox(this);
    srcTextBox = new Shell::SetTextBox(kSetLength, this);
    inTextBox = new QLineEdit(this);
    errRichTextBox = new QTextEdit(this);
    btnCopy = new QPushButton(this);
    btnStartStop = new QPushButton(this);
    lblWpm = new QLabel(this);
    label1 = new QLabel(this);
    lblTotal = new QLabel(this);
    total = new QLabel(this);
    lblErrors = new QLabel(this);
    errors = new QLabel(this);
    lblAbout = new Shell::ClickLabel(this);
    lblMin = new QLabel(this);
    lblT = new QLabel(this);
    lblSec = new QLabel(this);
    timerComboBox = new QComboBox(this);
    lblCT = new QLabel(this);
    lblHz = new QLabel(this);
    btnMove = new QPushButton(this);
    btnDefault = new QPushButton(this);
    lblTst = new QLabel(this);
    lblGroup = new QLabel(this);
    btnClear = new QPushButton(this);
    pauseComboBox = new QComboBox(this);
    lblPause = new QLabel(this);
    lblSpase = new QLabel(this);
    cbCheckBox = new QCheckBox(this);

    const QFont sans10_8 = MakeFont(Face::Sans, 10.8);
    const QFont sans12 = MakeFont(Face::Sans, 12);
    const QFont sans13_8 = MakeFont(Face::Sans, 13.8);
    const QFont mono16_2 = MakeFont(Face::Mono, 16.2);
    const QFont mono13_8b = MakeFont(Face::Mono, 13.8, true);

    Shell::SetUpRichTextBox(ctrRichTextBox, QRect(42, 123, 539, 320),
                            MakeFont(Face::Mono, 16.2, true));
    Shell::SetTextColour(ctrRichTextBox, Shell::NearBlack);
    ctrRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ctrRichTextBox->setAccessibleName(QStringLiteral("Answer log"));
    Shell::MakeReadable(ctrRichTextBox);

    // An item's index is the group size itself: 0 is Random and 3 gives groups of three, since the
    // handler copies the index into rnd and grSymb. Reordering the items would change what they
    // do. The box starts with no item selected (-1), which leaves rnd at 0, also Random.
    Shell::SetUpComboBox(grComboBox,
                         {QStringLiteral("Random"), QStringLiteral(" 1 symb"),
                          QStringLiteral(" 2 symb"), QStringLiteral(" 3 symb"),
                          QStringLiteral(" 4 symb"), QStringLiteral(" 5 symb")},
                         -1, QRect(686, 433, 108, 30), 10.8, Completion::None);
    // With no item selected the box would show nothing, so the text is written in by hand.
    grComboBox->setEditText(QStringLiteral(" Random"));
    grComboBox->setAccessibleName(QStringLiteral("Group size"));
    connect(grComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::grComboBox_SelectedIndexChanged);

    Shell::SetUpComboBox(wpmComboBox, Shell::SpeedItems(kFastestWpm), 10, QRect(694, 90, 74, 28),
                         10.2, Completion::Suggest);
    Shell::MenuColours(wpmComboBox);
    // Three digits are enough for kFastestWpm, 250. lineEdit() is null while a combo box is not
    // editable, and a new one is not, so this has to follow SetUpComboBox.
    wpmComboBox->lineEdit()->setMaxLength(kSpeedDigits);
    wpmComboBox->setAccessibleName(QStringLiteral("Speed, words per minute"));
    connect(wpmComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::wpmComboBox_SelectedIndexChanged);

    Shell::SetUpComboBox(hzComboBox, Shell::PitchItems(), 4, QRect(800, 90, 90, 28), 10.2,
                         Completion::None);
    Shell::MenuColours(hzComboBox);
    hzComboBox->setAccessibleName(QStringLiteral("Tone"));
    // The handler ends by moving the focus to inTextBox, so connecting before the starting
    // selection was made would run that during set-up too.
    connect(hzComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::hzComboBox_SelectedIndexChanged);

    srcTextBox->setGeometry(631, 309, 325, 55);
    srcTextBox->setFont(mono13_8b);
    srcTextBox->setFrameShape(QFrame::NoFrame);
    srcTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(srcTextBox, Shell::Blue, false);
    // The same text that btnDefault_Click puts back.
    srcTextBox->setPlainText(validChar);
    srcTextBox->setAccessibleName(QStringLiteral("Training set"));

    // The answer box: each key is judged as it is typed (see eventFilter).
    inTextBox->setGeometry(209, 460, 164, 54);
    inTextBox->setFont(MakeFont(Face::Mono, 24, true));
    inTextBox->setMaxLength(kAnswerLength);
    inTextBox->setAlignment(Qt::AlignCenter);
    // The validator is a child of the box and is deleted with it.
    inTextBox->setValidator(new Shell::UpperCase(inTextBox));
    // Locked at first, since no group has been played yet. eventFilter tests the same state, so no
    // key is judged while the box is disabled.
    inTextBox->setEnabled(false);
    inTextBox->setAccessibleName(QStringLiteral("Answer"));
    // A filter sees an event before the box does. inTextBox_KeyPress depends on that: it clears
    // the old answer first, and clearing after the insertion would wipe out the new character.
    inTextBox->installEventFilter(this);

    Shell::SetUpRichTextBox(errRichTextBox, QRect(631, 165, 325, 55), mono13_8b);
    errRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(errRichTextBox, Shell::Green);
    errRichTextBox->setAccessibleName(QStringLiteral("Erroneous symbols"));
    Shell::MakeReadable(errRichTextBox);

    Shell::SetUpButton(btnCopy, QStringLiteral("↓ Copy ↓"), QRect(655, 233, 85, 30), Shell::Green);
    btnCopy->setEnabled(false);
    // Without a name of its own the button would be announced by its text, arrows included.
    btnCopy->setAccessibleName(QStringLiteral("Copy"));
    connect(btnCopy, &QPushButton::clicked, this, &mainForm::btnCopy_Click);

    Shell::SetUpButton(btnStartStop, QStringLiteral("Start"), QRect(506, 489, 75, 34), Shell::Blue);
    btnStartStop->setFont(sans10_8);
    // One button serves both ways: the handler looks at flgSS and calls Start when it is 0,
    // otherwise Stop.
    connect(btnStartStop, &QPushButton::clicked, this, &mainForm::btnStartStop_Click);

    Shell::SetUpLabel(lblWpm, QStringLiteral("Wpm:"), 623, 90, sans12);
    Shell::SetUpLabel(label1, QStringLiteral("Erroneous Symbols"), 704, 129, sans10_8);
    Shell::SetUpLabel(lblTotal, QStringLiteral("Total:"), 100, 87, sans13_8);
    // Matches the initial totalSymb; CompString rewrites the label after each judged group.
    Shell::SetUpLabel(total, QStringLiteral("0"), 168, 86, mono16_2);
    Shell::SetTextColour(total, Shell::Blue, false);
    Shell::NameByValue(total, QStringLiteral("Total"));
    Shell::SetUpLabel(lblErrors, QStringLiteral("Errors:"), 437, 86, sans13_8);
    Shell::SetUpLabel(errors, QStringLiteral("0"), 517, 85, mono16_2);
    Shell::SetTextColour(errors, Shell::DarkRed, false);
    Shell::NameByValue(errors, QStringLiteral("Errors"));

    Shell::SetUpAboutLabel(lblAbout, QRect(959, 6, 31, 32), MakeFont(Face::Sans, 16.2),
                           QStringLiteral("About"));
    connect(lblAbout, &Shell::ClickLabel::clicked, this, &mainForm::lblAbout_Click);

    Shell::SetUpCountdown(lblMin, lblT, lblSec);

    Shell::SetUpComboBox(timerComboBox, Shell::TimeLimitItems(), 0, QRect(88, 39, 86, 28), 10.2,
                         Completion::None);
    timerComboBox->setAccessibleName(QStringLiteral("Time limit"));
    connect(timerComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::timerComboBox_SelectedIndexChanged);

    Shell::SetUpLabel(lblCT, QStringLiteral("Time:"), 23, 42, sans12);
    Shell::SetUpLabel(lblHz, QStringLiteral("tone"), 897, 92, sans12);

    Shell::SetUpButton(btnMove, QStringLiteral("↓ Move ↓"), QRect(831, 233, 87, 30), Shell::Maroon);
    btnMove->setEnabled(false);
    btnMove->setAccessibleName(QStringLiteral("Move"));
    connect(btnMove, &QPushButton::clicked, this, &mainForm::btnMove_Click);

    Shell::SetUpButton(btnDefault, QStringLiteral("Default"), QRect(659, 374, 75, 30), Shell::Blue);
    btnDefault->setAccessibleName(QStringLiteral("Default"));
    connect(btnDefault, &QPushButton::clicked, this, &mainForm::btnDefault_Click);

    Shell::SetUpLabel(lblTst, QStringLiteral("   Symbols Training"), 704, 276, sans10_8);
    Shell::SetUpLabel(lblGroup, QStringLiteral("Group"), 612, 435, sans12);

    Shell::SetUpButton(btnClear, QStringLiteral("Clear"), QRect(859, 374, 75, 30), Shell::Red);
    btnClear->setAccessibleName(QStringLiteral("Clear"));
    connect(btnClear, &QPushButton::clicked, this, &mainForm::btnClear_Click);

    QStringList pauses;
    // The items must rise in steps of a tenth, because the handler works from the index and not
    // the text: index 3 reads "0.3 sec" and sets pause to 3 * 100 = 300 ms. The end is inclusive,
    // so there are eleven items, 0.0 to 1.0.
    for (int tenths = 0; tenths <= kLongestPause; ++tenths) {
        pauses << QString::number(tenths / 10.0, 'f', 1) + QStringLiteral(" sec");
    }
    Shell::SetUpComboBox(pauseComboBox, pauses, 0, QRect(816, 434, 90, 28), 10.2, Completion::None);
    pauseComboBox->setAccessibleName(QStringLiteral("Pause"));
    connect(pauseComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::pauseComboBox_SelectedIndexChanged);

    Shell::SetUpLabel(lblPause, QStringLiteral("pause"), 912, 436, sans10_8);
    Shell::SetUpLabel(lblSpase, QStringLiteral("Space - Repeat sound"), 190, 521, sans10_8);
    // The hint belongs to the mode with Auto off, when a space replays the sound. Auto starts
    // checked, and it is checked before its signal is connected, so the handler does not run and
    // the hint has to be hidden here.
    lblSpase->setVisible(false);

    cbCheckBox->setFont(sans10_8);
    cbCheckBox->setText(QStringLiteral("Auto"));
    cbCheckBox->setChecked(true);
    cbCheckBox->setAccessibleName(QStringLiteral("Auto"));
    // The size is worked out from the font and text, so both must be set before this; move then
    // changes the position only.
    cbCheckBox->adjustSize();
    cbCheckBox->move(42, 479);
    connect(cbCheckBox, &QCheckBox::toggled, this, &mainForm::cbCheckBox_CheckedChanged);

    // These lines only connect the ticks. timer1_Tick can end the exercise through Stop when the
    // countdown is over, while timer2_Tick only drives the blinking separator.
    connect(timer1, &QTimer::timeout, this, &mainForm::timer1_Tick);
    connect(timer2, &QTimer::timeout, this, &mainForm::timer2_Tick);

    // A braced list in a range-based for needs one element type, hence the cast of lblAbout from
    // ClickLabel* to QLabel*.
    for (QLabel* label :
         {lblWpm, label1, lblTotal, total, lblErrors, errors, static_cast<QLabel*>(lblAbout),
          lblMin, lblT, lblSec, lblCT, lblHz, lblTst, lblGroup, lblPause, lblSpase}) {
        label->setFocusPolicy(Qt::NoFocus);
    }
    Shell::LinkCaption(lblWpm, wpmComboBox, QStringLiteral("Speed, words per minute"));
    Shell::LinkCaption(lblHz, hzComboBox, QStringLiteral("Tone pitch"));
    Shell::LinkCaption(lblCT, timerComboBox, QStringLiteral("Time limit"));
    Shell::LinkCaption(lblGroup, grComboBox, QStringLiteral("Symbols in each group"));
    Shell::LinkCaption(lblPause, pauseComboBox, QStringLiteral("Pause before each group"));
    Shell::LinkCaption(label1, errRichTextBox);
    Shell::LinkCaption(lblTst, srcTextBox);

    // Focus order; disabled and hidden controls are skipped.
    Shell::CopyFromLogs(inTextBox, {ctrRichTextBox, errRichTextBox});
    // Tab follows this list and not the order of creation, so a new control that takes input must
    // be added here as well. The labels are left out, lblAbout among them.
    focusOrder = {btnStartStop, grComboBox, wpmComboBox,    hzComboBox,     btnCopy,
                  srcTextBox,   inTextBox,  ctrRichTextBox, errRichTextBox, timerComboBox,
                  btnMove,      btnDefault, btnClear,       pauseComboBox,  cbCheckBox};

    Shell::SetUpFrame(this, Shell::HoldtoneInfo());
    // The window is not shown yet; Qt remembers the request and gives the button the focus once
    // the window becomes active.
    btnStartStop->setFocus();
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
