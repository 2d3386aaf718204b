// SPDX-License-Identifier: GPL-3.0-or-later
// Building the window: controls, item lists, starting selections, wiring, the About label.

#include "mainForm.h"

#include "Accessibility.h"
#include "Choices.h"
#include "ComboBox.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "Fonts.h"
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
using Shell::SetUpButton;
using Shell::SetUpComboBox;
using Shell::SetUpLabel;

namespace {

constexpr int kSetLength = 50;    // characters the training-set box takes
constexpr int kAnswerLength = 25; // characters the answer box takes
constexpr int kSpeedDigits = 3;   // characters typed into the speed box
constexpr int kLongestPause = 10; // tenths of a second

} // namespace

mainForm::mainForm()
    : validChar(Shell::ValidChar()), rndChar(Shell::ClockSeed()),
      Sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
    InitializeComponent();
}

mainForm::~mainForm() = default;

void mainForm::InitializeComponent() {
    const QFont caption = MakeFont(Face::Sans, 10.8);
    const QFont bigCaption = MakeFont(Face::Sans, 12);
    const QFont counterCaption = MakeFont(Face::Sans, 13.8);

    ctrRichTextBox = new QTextEdit(this);
    Shell::SetUpRichTextBox(ctrRichTextBox, QRect(42, 123, 539, 320),
                            MakeFont(Face::Mono, 16.2, true));
    Shell::SetTextColour(ctrRichTextBox, Shell::NearBlack);
    ctrRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ctrRichTextBox->setAccessibleName("Answer log");
    Shell::MakeReadable(ctrRichTextBox);

    grComboBox = new QComboBox(this);
    SetUpComboBox(grComboBox, {"Random", " 1 symb", " 2 symb", " 3 symb", " 4 symb", " 5 symb"}, -1,
                  QRect(686, 433, 108, 30), 10.8, Completion::None);
    grComboBox->setEditText(" Random");
    grComboBox->setAccessibleName("Group size");
    connect(grComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::grComboBox_SelectedIndexChanged);

    wpmComboBox = new QComboBox(this);
    SetUpComboBox(wpmComboBox, Shell::SpeedItems(kFastestWpm), 10, QRect(694, 90, 74, 28), 10.2,
                  Completion::Suggest);
    Shell::MenuColours(wpmComboBox);
    wpmComboBox->lineEdit()->setMaxLength(kSpeedDigits);
    wpmComboBox->setAccessibleName("Speed, words per minute");
    connect(wpmComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::wpmComboBox_SelectedIndexChanged);

    hzComboBox = new QComboBox(this);
    SetUpComboBox(hzComboBox, Shell::PitchItems(), 4, QRect(800, 90, 90, 28), 10.2,
                  Completion::None);
    Shell::MenuColours(hzComboBox);
    hzComboBox->setAccessibleName("Tone");
    connect(hzComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::hzComboBox_SelectedIndexChanged);

    srcTextBox = new Shell::SetTextBox(kSetLength, this);
    srcTextBox->setGeometry(631, 309, 325, 55);
    srcTextBox->setFont(MakeFont(Face::Mono, 13.8, true));
    srcTextBox->setFrameShape(QFrame::NoFrame);
    srcTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(srcTextBox, Shell::Blue, false);
    srcTextBox->setPlainText(validChar);
    srcTextBox->setAccessibleName("Training set");

    inTextBox = new QLineEdit(this);
    inTextBox->setGeometry(209, 460, 164, 54);
    inTextBox->setFont(MakeFont(Face::Mono, 24, true));
    inTextBox->setMaxLength(kAnswerLength);
    inTextBox->setAlignment(Qt::AlignCenter);
    inTextBox->setValidator(new Shell::UpperCase(inTextBox));
    inTextBox->setEnabled(false);
    inTextBox->setAccessibleName("Answer");
    inTextBox->installEventFilter(this);

    errRichTextBox = new QTextEdit(this);
    Shell::SetUpRichTextBox(errRichTextBox, QRect(631, 165, 325, 55),
                            MakeFont(Face::Mono, 13.8, true));
    errRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(errRichTextBox, Shell::Green);
    errRichTextBox->setAccessibleName("Erroneous symbols");
    Shell::MakeReadable(errRichTextBox);

    btnCopy = new QPushButton(this);
    SetUpButton(btnCopy, "↓ Copy ↓", QRect(655, 233, 85, 30), Shell::Green);
    btnCopy->setEnabled(false);
    btnCopy->setAccessibleName("Copy");
    connect(btnCopy, &QPushButton::clicked, this, &mainForm::btnCopy_Click);

    btnStartStop = new QPushButton(this);
    SetUpButton(btnStartStop, "Start", QRect(506, 489, 75, 34), Shell::Blue);
    btnStartStop->setFont(MakeFont(Face::Sans, 10.8));
    connect(btnStartStop, &QPushButton::clicked, this, &mainForm::btnStartStop_Click);

    lblWpm = new QLabel(this);
    SetUpLabel(lblWpm, "Wpm:", 623, 90, bigCaption);
    label1 = new QLabel(this);
    SetUpLabel(label1, "Erroneous Symbols", 704, 129, caption);
    lblTotal = new QLabel(this);
    SetUpLabel(lblTotal, "Total:", 100, 87, counterCaption);
    total = new QLabel(this);
    SetUpLabel(total, "0", 168, 86, MakeFont(Face::Mono, 16.2));
    Shell::SetTextColour(total, Shell::Blue, false);
    Shell::NameByValue(total, "Total");
    lblErrors = new QLabel(this);
    SetUpLabel(lblErrors, "Errors:", 437, 86, counterCaption);
    errors = new QLabel(this);
    SetUpLabel(errors, "0", 517, 85, MakeFont(Face::Mono, 16.2));
    Shell::SetTextColour(errors, Shell::DarkRed, false);
    Shell::NameByValue(errors, "Errors");

    lblAbout = new Shell::ClickLabel(this);
    Shell::SetUpAboutLabel(lblAbout, QRect(959, 6, 31, 32), MakeFont(Face::Sans, 16.2), "About");
    connect(lblAbout, &Shell::ClickLabel::clicked, this, &mainForm::lblAbout_Click);

    lblMin = new QLabel(this);
    SetUpLabel(lblMin, "00", 242, 30, MakeFont(Face::Mono, 22.2));
    Shell::SetTextColour(lblMin, Shell::Black, false);
    // The countdown writes the minutes with a colon after them; the label keeps the
    // width of two digits so that only the blinking separator lblT shows a colon.
    lblMin->setFixedSize(lblMin->fontMetrics().horizontalAdvance("00"), lblMin->height());
    lblT = new QLabel(this);
    SetUpLabel(lblT, ":", 294, 27, MakeFont(Face::Mono, 22.2, true));
    Shell::SetTextColour(lblT, Shell::Black, false);
    lblSec = new QLabel(this);
    SetUpLabel(lblSec, "00", 321, 29, MakeFont(Face::Mono, 22.2));
    Shell::SetTextColour(lblSec, Shell::Black, false);
    Shell::NameCountdown(lblMin, lblT, lblSec);

    timerComboBox = new QComboBox(this);
    SetUpComboBox(timerComboBox, Shell::TimeLimitItems(), 0, QRect(88, 39, 86, 28), 10.2,
                  Completion::None);
    timerComboBox->setAccessibleName("Time limit");
    connect(timerComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::timerComboBox_SelectedIndexChanged);

    lblCT = new QLabel(this);
    SetUpLabel(lblCT, "Time:", 23, 42, bigCaption);
    lblHz = new QLabel(this);
    SetUpLabel(lblHz, "tone", 897, 92, bigCaption);

    btnMove = new QPushButton(this);
    SetUpButton(btnMove, "↓ Move ↓", QRect(831, 233, 87, 30), Shell::Maroon);
    btnMove->setEnabled(false);
    btnMove->setAccessibleName("Move");
    connect(btnMove, &QPushButton::clicked, this, &mainForm::btnMove_Click);

    btnDefault = new QPushButton(this);
    SetUpButton(btnDefault, "Default", QRect(659, 374, 75, 30), Shell::Blue);
    btnDefault->setAccessibleName("Default");
    connect(btnDefault, &QPushButton::clicked, this, &mainForm::btnDefault_Click);

    lblTst = new QLabel(this);
    SetUpLabel(lblTst, "   Symbols Training", 704, 276, caption);
    lblGroup = new QLabel(this);
    SetUpLabel(lblGroup, "Group", 612, 435, bigCaption);

    btnClear = new QPushButton(this);
    SetUpButton(btnClear, "Clear", QRect(859, 374, 75, 30), Shell::Red);
    btnClear->setAccessibleName("Clear");
    connect(btnClear, &QPushButton::clicked, this, &mainForm::btnClear_Click);

    pauseComboBox = new QComboBox(this);
    QStringList pauses;
    for (int tenths = 0; tenths <= kLongestPause; ++tenths) {
        pauses << QString::number(tenths / 10.0, 'f', 1) + " sec";
    }
    SetUpComboBox(pauseComboBox, pauses, 0, QRect(816, 434, 90, 28), 10.2, Completion::None);
    pauseComboBox->setAccessibleName("Pause");
    connect(pauseComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::pauseComboBox_SelectedIndexChanged);

    lblPause = new QLabel(this);
    SetUpLabel(lblPause, "pause", 912, 436, caption);
    lblSpase = new QLabel(this);
    SetUpLabel(lblSpase, "Space - Repeat sound", 190, 521, caption);
    lblSpase->setVisible(false);

    cbCheckBox = new QCheckBox(this);
    cbCheckBox->setFont(caption);
    cbCheckBox->setText("Auto");
    cbCheckBox->setChecked(true);
    cbCheckBox->setAccessibleName("Auto");
    cbCheckBox->adjustSize();
    cbCheckBox->move(42, 479);
    connect(cbCheckBox, &QCheckBox::toggled, this, &mainForm::cbCheckBox_CheckedChanged);

    components = new QObject(this);
    timer1 = new QTimer(components);
    connect(timer1, &QTimer::timeout, this, &mainForm::timer1_Tick);
    timer2 = new QTimer(components);
    connect(timer2, &QTimer::timeout, this, &mainForm::timer2_Tick);

    for (QLabel* label :
         {lblWpm, label1, lblTotal, total, lblErrors, errors, static_cast<QLabel*>(lblAbout),
          lblMin, lblT, lblSec, lblCT, lblHz, lblTst, lblGroup, lblPause, lblSpase}) {
        label->setFocusPolicy(Qt::NoFocus);
    }
    Shell::LinkCaption(lblWpm, wpmComboBox, "Speed, words per minute");
    Shell::LinkCaption(lblHz, hzComboBox, "Tone pitch");
    Shell::LinkCaption(lblCT, timerComboBox, "Time limit");
    Shell::LinkCaption(lblGroup, grComboBox, "Symbols in each group");
    Shell::LinkCaption(lblPause, pauseComboBox, "Pause before each group");
    Shell::LinkCaption(label1, errRichTextBox);
    Shell::LinkCaption(lblTst, srcTextBox);
    focusOrder = {btnStartStop, grComboBox, wpmComboBox,    hzComboBox,     btnCopy,
                  srcTextBox,   inTextBox,  ctrRichTextBox, errRichTextBox, timerComboBox,
                  btnMove,      btnDefault, btnClear,       pauseComboBox,  cbCheckBox};

    Shell::SetUpFrame(this, Shell::HoldtoneInfo());
    btnStartStop->setFocus();
}

bool mainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inTextBox && inTextBox->isEnabled()) {
        const Shell::Typed typed = Shell::ReadTyped(*event);
        if (typed.systemKey) {
            return true;
        }
        for (const QChar k : typed.text) {
            inTextBox_KeyPress(k);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool mainForm::focusNextPrevChild(bool next) {
    return Shell::MoveFocus(focusOrder, next) || QWidget::focusNextPrevChild(next);
}

void mainForm::lblAbout_Click() {
    Shell::ShowAbout(Shell::HoldtoneInfo().about, this);
}
