// SPDX-License-Identifier: GPL-3.0-or-later
// Building Backtone's window: controls, item lists, colours, focus order and wiring.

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
#include "Program.h"
#include "ProgramInfo.h"
#include "Symbols.h"
#include "abtForm.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <initializer_list>

using Shell::Completion;
using Shell::Face;
using Shell::MakeFont;

namespace {

constexpr int kSetLength = 50;  // characters the training-set box takes
constexpr int kSpeedDigits = 3; // characters typed into the speed box

// A picture box that stretches its picture to fill place, ignores clicks and the focus,
// and stays hidden; its picture is loaded when listen mode first shows it.
void SetUpPicture(QLabel* picture, const QRect& place) {
    picture->setGeometry(place);
    picture->setScaledContents(true);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->hide();
}

} // namespace

mainForm::mainForm(QWidget* parent)
    : QWidget(parent), validChar(Shell::ValidChar()), rndSrc(Shell::ClockSeed()),
      restartProgram([this] { RestartProcess(Shell::ProgramFile()); }) {
    InitializeComponent();
}

mainForm::~mainForm() = default;

void mainForm::InitializeComponent() {
    // The designed palette and style first: the controls' own colours go on top of them.
    Shell::UseDesignedLooks(this);
    components = new QObject(this);
    timer1 = new QTimer(components);
    timer2 = new QTimer(components);
    aheadTimer = new QTimer(components);
    inTextBox = new QLineEdit(this);
    wpmComboBox = new QComboBox(this);
    hzComboBox = new QComboBox(this);
    btnStartStop = new QPushButton(this);
    rbTest = new QRadioButton(this);
    rbListen = new QRadioButton(this);
    lblListen = new QLabel(this);
    lblTest = new QLabel(this);
    lblWpm = new QLabel(this);
    ctrRichTextBox = new Shell::LogBox(this);
    lblMode = new QLabel(this);
    lblTotal = new QLabel(this);
    total = new QLabel(this);
    lblErrors = new QLabel(this);
    errors = new QLabel(this);
    lblRprtSound = new QLabel(this);
    lblAbout = new Shell::ClickLabel(this);
    lblMin = new QLabel(this);
    lblT = new QLabel(this);
    lblSec = new QLabel(this);
    timerComboBox = new QComboBox(this);
    lblCT = new QLabel(this);
    lblHz = new QLabel(this);
    panel = new QWidget(this);
    pictureBox = new QLabel(this);
    lblABC_2 = new QLabel(this);
    lblABC_1 = new QLabel(this);
    lblPKey = new QLabel(this);
    pbDin = new QLabel(this);
    label1 = new QLabel(panel);
    errRichTextBox = new QTextEdit(panel);
    btnCopy = new QPushButton(panel);
    btnMove = new QPushButton(panel);
    lblTst = new QLabel(panel);
    srcTextBox = new Shell::SetTextBox(kSetLength, panel);
    btnDefault = new QPushButton(panel);
    btnClear = new QPushButton(panel);

    const QFont sans12 = MakeFont(Face::Sans, 12);
    const QFont sans10_8 = MakeFont(Face::Sans, 10.8);
    const QFont sans13_8 = MakeFont(Face::Sans, 13.8);
    const QFont mono16_2 = MakeFont(Face::Mono, 16.2);
    const QFont mono13_8b = MakeFont(Face::Mono, 13.8, true);

    // The answer box: the key is judged before the box shows it (see eventFilter).
    inTextBox->setGeometry(279, 459, 55, 54);
    inTextBox->setFont(MakeFont(Face::Mono, 24, true));
    Shell::SetTextColour(inTextBox, Shell::Black);
    Shell::SetBaseColour(inTextBox, Shell::White);
    inTextBox->setMaxLength(1);
    inTextBox->setValidator(new Shell::UpperCase(inTextBox));
    inTextBox->setAlignment(Qt::AlignCenter);
    inTextBox->setCursor(Qt::PointingHandCursor);
    inTextBox->setContextMenuPolicy(Qt::NoContextMenu);
    inTextBox->setDragEnabled(false);
    inTextBox->setAcceptDrops(false);
    inTextBox->setAttribute(Qt::WA_InputMethodEnabled, false);
    inTextBox->setEnabled(false);
    inTextBox->setAccessibleName(QStringLiteral("Answer"));
    inTextBox->installEventFilter(this);

    Shell::SetUpComboBox(wpmComboBox, Shell::SpeedItems(kFastestWpm), 5, QRect(698, 125, 74, 28),
                         10.2, Completion::Suggest);
    wpmComboBox->lineEdit()->setMaxLength(kSpeedDigits);
    Shell::MenuColours(wpmComboBox);
    wpmComboBox->setAccessibleName(QStringLiteral("Speed, words per minute"));
    connect(wpmComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::wpmComboBox_SelectedIndexChanged);

    Shell::SetUpComboBox(hzComboBox, Shell::PitchItems(), 4, QRect(864, 126, 90, 28), 10.2,
                         Completion::None);
    Shell::MenuColours(hzComboBox);
    hzComboBox->setAccessibleName(QStringLiteral("Tone"));
    connect(hzComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::hzComboBox_SelectedIndexChanged);

    Shell::SetUpButton(btnStartStop, QStringLiteral("Start"), QRect(633, 499, 75, 30), Shell::Blue);
    connect(btnStartStop, &QPushButton::clicked, this, &mainForm::btnStartStop_Click);

    // Bare selection circles; their captions are separate labels.
    rbTest->setGeometry(523, 53, 17, 16);
    rbTest->setCursor(Qt::PointingHandCursor);
    rbTest->setChecked(true);
    rbTest->setAccessibleName(QStringLiteral("Training mode"));
    connect(rbTest, &QRadioButton::clicked, this, &mainForm::rbTest_Click);
    rbListen->setGeometry(550, 53, 17, 16);
    rbListen->setCursor(Qt::PointingHandCursor);
    rbListen->setAccessibleName(QStringLiteral("Listen mode"));
    connect(rbListen, &QRadioButton::clicked, this, &mainForm::rbListen_Click);

    Shell::SetUpLabel(lblListen, QStringLiteral("Listen"), 571, 49, sans12);
    Shell::SetUpLabel(lblTest, QStringLiteral("Training"), 434, 48, sans12);
    Shell::SetUpLabel(lblWpm, QStringLiteral("Wpm:"), 624, 125, sans12);

    Shell::SetUpRichTextBox(ctrRichTextBox, QRect(42, 123, 539, 320),
                            MakeFont(Face::Mono, 16.2, true));
    ctrRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ctrRichTextBox->setAccessibleName(QStringLiteral("Answers"));
    Shell::MakeReadable(ctrRichTextBox);

    Shell::SetUpLabel(lblMode, QStringLiteral("Mode:"), 513, 22, sans12);
    for (QLabel* caption : {lblListen, lblTest, lblMode}) {
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Shell::SetUpLabel(lblTotal, QStringLiteral("Total:"), 100, 87, sans13_8);
    Shell::SetUpLabel(total, QStringLiteral("0"), 168, 86, mono16_2);
    Shell::SetTextColour(total, Shell::Blue);
    Shell::NameByValue(total, QStringLiteral("Total"));
    Shell::SetUpLabel(lblErrors, QStringLiteral("Errors:"), 437, 86, sans13_8);
    Shell::SetUpLabel(errors, QStringLiteral("0"), 517, 85, mono16_2);
    Shell::SetTextColour(errors, Shell::DarkRed);
    Shell::NameByValue(errors, QStringLiteral("Errors"));
    Shell::SetUpLabel(lblRprtSound, QStringLiteral("Spacebar - Repeat sound"), 189, 524, sans10_8);

    Shell::SetUpAboutLabel(lblAbout, QRect(963, 6, 25, 29), sans13_8,
                           QStringLiteral("About Backtone"));
    connect(lblAbout, &Shell::ClickLabel::clicked, this, &mainForm::lblAbout_Click);

    Shell::SetUpCountdown(lblMin, lblT, lblSec);

    Shell::SetUpComboBox(timerComboBox, Shell::TimeLimitItems(), 0, QRect(105, 40, 86, 28), 10.2,
                         Completion::None);
    timerComboBox->setAccessibleName(QStringLiteral("Time limit"));
    connect(timerComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::timerComboBox_SelectedIndexChanged);

    Shell::SetUpLabel(lblCT, QStringLiteral("Time:"), 39, 41, sans12);
    Shell::SetUpLabel(lblHz, QStringLiteral("Tone:"), 792, 127, sans12);

    panel->setGeometry(622, 174, 345, 272);
    panel->setAccessibleName(QStringLiteral("Training set"));

    SetUpPicture(pictureBox, QRect(663, 170, 233, 273));
    pictureBox->setAccessibleName(QStringLiteral("Backtone listener"));
    Shell::SetUpLabel(lblABC_2, QStringLiteral("0123456789   .,/="), 669, 498, mono13_8b);
    Shell::SetUpLabel(lblABC_1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 615, 468, mono13_8b);
    Shell::SetUpLabel(lblPKey, QStringLiteral("Press key"), 260, 523, sans10_8);
    for (QLabel* listenLabel : {lblABC_2, lblABC_1, lblPKey}) {
        Shell::SetTextColour(listenLabel, Shell::White);
        listenLabel->hide();
    }
    SetUpPicture(pbDin, QRect(43, 16, 97, 93));
    pbDin->setAccessibleName(QStringLiteral("Backtone logo"));

    // The training-set group.
    Shell::SetUpLabel(label1, QStringLiteral("Erroneous Symbols"), 78, 3, sans10_8);
    Shell::SetUpRichTextBox(errRichTextBox, QRect(7, 32, 325, 55), mono13_8b);
    errRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(errRichTextBox, Shell::Green);
    errRichTextBox->setAccessibleName(QStringLiteral("Erroneous symbols"));
    Shell::MakeReadable(errRichTextBox);
    Shell::SetUpButton(btnCopy, QStringLiteral("↓ Copy ↓"), QRect(15, 98, 85, 30), Shell::Green);
    btnCopy->setEnabled(false);
    btnCopy->setAccessibleName(QStringLiteral("Copy the erroneous symbols to the training set"));
    connect(btnCopy, &QPushButton::clicked, this, &mainForm::btnCopy_Click);
    Shell::SetUpButton(btnMove, QStringLiteral("↓ Move ↓"), QRect(230, 98, 87, 30), Shell::Maroon);
    btnMove->setEnabled(false);
    btnMove->setAccessibleName(QStringLiteral("Move the erroneous symbols to the training set"));
    connect(btnMove, &QPushButton::clicked, this, &mainForm::btnMove_Click);
    Shell::SetUpLabel(lblTst, QStringLiteral("   Symbols Training"), 72, 137, sans10_8);
    srcTextBox->setGeometry(7, 171, 325, 55);
    srcTextBox->setFont(mono13_8b);
    srcTextBox->setFrameShape(QFrame::NoFrame);
    srcTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(srcTextBox, Shell::Blue, false);
    srcTextBox->setPlainText(validChar);
    srcTextBox->setAccessibleName(QStringLiteral("Symbols Training"));
    Shell::SetUpButton(btnDefault, QStringLiteral("Default"), QRect(41, 237, 75, 30), Shell::Blue);
    btnDefault->setAccessibleName(QStringLiteral("Default training set"));
    connect(btnDefault, &QPushButton::clicked, this, &mainForm::btnDefault_Click);
    Shell::SetUpButton(btnClear, QStringLiteral("Clear"), QRect(226, 236, 75, 30), Shell::Red);
    btnClear->setAccessibleName(QStringLiteral("Clear the training set"));
    connect(btnClear, &QPushButton::clicked, this, &mainForm::btnClear_Click);

    connect(timer1, &QTimer::timeout, this, &mainForm::timer1_Tick);
    connect(timer2, &QTimer::timeout, this, &mainForm::timer2_Tick);
    // Interval 0: a tick whenever no event waits, so a key is never held up by more than
    // one symbol's synthesis.
    connect(aheadTimer, &QTimer::timeout, this, &mainForm::aheadTimer_Tick);
    aheadTimer->start(0);

    // Stacking, topmost first: raise from the bottom up.
    for (QWidget* w : std::initializer_list<QWidget*>{
             inTextBox,      btnStartStop, rbTest,   rbListen, lblListen,  lblTest,
             ctrRichTextBox, lblMode,      lblTotal, total,    lblErrors,  errors,
             lblRprtSound,   lblAbout,     lblMin,   lblT,     lblSec,     timerComboBox,
             lblCT,          lblWpm,       panel,    lblHz,    hzComboBox, pictureBox,
             wpmComboBox,    lblABC_2,     lblABC_1, lblPKey,  pbDin}) {
        w->raise();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{srcTextBox, lblTst, btnCopy, errRichTextBox,
                                                      label1, btnMove, btnDefault, btnClear}) {
        w->raise();
    }

    Shell::LinkCaption(lblWpm, wpmComboBox, QStringLiteral("Speed, words per minute"));
    Shell::LinkCaption(lblHz, hzComboBox, QStringLiteral("Tone pitch"));
    Shell::LinkCaption(lblCT, timerComboBox, QStringLiteral("Time limit"));
    Shell::LinkCaption(lblTest, rbTest);
    Shell::LinkCaption(lblListen, rbListen);
    Shell::ArrowKeysClick({rbTest, rbListen});
    Shell::LinkCaption(label1, errRichTextBox);
    Shell::LinkCaption(lblTst, srcTextBox);

    // Focus order; disabled and hidden controls are skipped.
    Shell::CopyFromLogs(inTextBox, {ctrRichTextBox, errRichTextBox});
    focusOrder = {btnStartStop,   wpmComboBox,    hzComboBox,    inTextBox, rbTest,
                  rbListen,       ctrRichTextBox, timerComboBox, btnCopy,   srcTextBox,
                  errRichTextBox, btnMove,        btnDefault,    btnClear};

    Shell::SetUpFrame(this, Shell::BacktoneInfo());
    btnStartStop->setFocus();
}

bool mainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inTextBox && Shell::JudgeTyped(
                                    inTextBox, *event, [this](QChar c) { inTextBox_KeyPress(c); },
                                    Shell::ShownBy::Window)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool mainForm::focusNextPrevChild(bool next) {
    return Shell::MoveFocus(focusOrder, next) || QWidget::focusNextPrevChild(next);
}

void mainForm::lblAbout_Click() {
    Shell::ShowAbout(Shell::BacktoneInfo().about, this);
}
