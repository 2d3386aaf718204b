// Building Backtone's window: controls, item lists, colours, focus order and wiring.

#include "Accessibility.h"
#include "Colours.h"
#include "Controls.h"
#include "mainForm.h"

#include "Look.h"
#include "Morse.h"
#include "ProgramInfo.h"
#include "Settings.h"
#include "abtForm.h"

#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <initializer_list>

using Shell::Face;
using Shell::MakeFont;

namespace {

const QColor kBlack{0, 0, 0};
const QColor kWhite{255, 255, 255};
const QColor kBlue{0, 0, 255};
const QColor kGreen{0, 128, 0};
const QColor kMaroon{128, 0, 0};
const QColor kErrorsRed{192, 0, 0};

constexpr int kClientWidth = 1003;                    // px
constexpr int kClientHeight = 561;                    // px
constexpr int kDropDownHeight = 210;                  // px
const QString kWidestCount = QStringLiteral("00000"); // answers in one exercise

unsigned ClockSeed() {
    return static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// A caption or value label at the given place, sized to fit widest (its text when
// none is given), so every text the program later writes into it shows whole.
void SetUpLabel(QLabel* label, const QString& text, int x, int y, const QFont& font,
                const QString& widest = QString()) {
    label->setFont(font);
    label->move(x, y);
    label->setText(widest.isEmpty() ? text : widest);
    label->adjustSize();
    label->setText(text);
    label->setAccessibleName(text.trimmed());
}

// A button keeps at least its layout size and grows to fit its text; Enter clicks it.
void SetUpButton(QPushButton* button, const QString& text, const QRect& place) {
    button->setText(text);
    button->setFont(MakeFont(Face::Sans, 10.2));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true);
    const QSize hint = button->sizeHint();
    button->setGeometry(place.x(), place.y(), std::max(place.width(), hint.width()),
                        std::max(place.height(), hint.height()));
}

// An editable combo box whose list never changes; typing suggests matching items.
void SetUpComboBox(QComboBox* box, const QStringList& items, int selected, const QRect& place) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setFont(MakeFont(Face::Sans, 10.2));
    box->setCursor(Qt::PointingHandCursor);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->setMaxVisibleItems(std::max(1, kDropDownHeight / box->fontMetrics().height()));
    box->setGeometry(place);
}

// A read-only box whose characters carry their own colours.
void SetUpRichTextBox(QTextEdit* box, const QRect& place, const QFont& font) {
    box->setGeometry(place);
    box->setFont(font);
    box->setFrameShape(QFrame::NoFrame);
    box->setReadOnly(true);
    box->setEnabled(false);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// A picture stretched to fill its box, ignoring clicks and the focus.
void SetUpPicture(QLabel* picture, const QString& resource, const QRect& place) {
    picture->setGeometry(place);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(resource));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->hide();
}

} // namespace

mainForm::mainForm(QWidget* parent)
    : QWidget(parent),
      validChar(QString::fromLatin1(SoundBld::kValidChar.data(), SoundBld::kValidChar.size())),
      rndSrc(ClockSeed()), restartProgram(&mainForm::RestartProcess) {
    InitializeComponent();
}

mainForm::~mainForm() = default;

void mainForm::InitializeComponent() {
    components = new QObject(this);
    timer1 = new QTimer(components);
    timer2 = new QTimer(components);
    inTextBox = new QLineEdit(this);
    wpmComboBox = new QComboBox(this);
    hzComboBox = new QComboBox(this);
    btnStartStop = new QPushButton(this);
    rbTest = new QRadioButton(this);
    rbListen = new QRadioButton(this);
    lblListen = new QLabel(this);
    lblTest = new QLabel(this);
    lblWpm = new QLabel(this);
    ctrRichTextBox = new QTextEdit(this);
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
    srcTextBox = new Shell::SetTextBox(50, panel);
    btnDefault = new QPushButton(panel);
    btnClear = new QPushButton(panel);

    const QFont sans12 = MakeFont(Face::Sans, 12);
    const QFont sans10_8 = MakeFont(Face::Sans, 10.8);
    const QFont sans13_8 = MakeFont(Face::Sans, 13.8);
    const QFont mono16_2 = MakeFont(Face::Mono, 16.2);
    const QFont mono22_2 = MakeFont(Face::Mono, 22.2);
    const QFont mono13_8b = MakeFont(Face::Mono, 13.8, true);

    // The answer box: the key is judged before the box shows it (see eventFilter).
    inTextBox->setGeometry(279, 459, 55, 54);
    inTextBox->setFont(MakeFont(Face::Mono, 24, true));
    Shell::SetTextColour(inTextBox, kBlack);
    Shell::SetBaseColour(inTextBox, kWhite);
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

    SetUpComboBox(wpmComboBox, Shell::SpeedItems(10, 70), 5, QRect(698, 125, 74, 28));
    wpmComboBox->lineEdit()->setMaxLength(3);
    Shell::SetTextColour(wpmComboBox, kBlack);
    Shell::SetBaseColour(wpmComboBox, Shell::Menu);
    wpmComboBox->setAccessibleName(QStringLiteral("Speed, words per minute"));
    connect(wpmComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::wpmComboBox_SelectedIndexChanged);

    SetUpComboBox(hzComboBox, Shell::PitchItems(), 4, QRect(864, 126, 90, 28));
    Shell::SetTextColour(hzComboBox, kBlack);
    Shell::SetBaseColour(hzComboBox, Shell::Menu);
    hzComboBox->setAccessibleName(QStringLiteral("Tone"));
    connect(hzComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::hzComboBox_SelectedIndexChanged);

    SetUpButton(btnStartStop, QStringLiteral("Start"), QRect(633, 499, 75, 30));
    Shell::SetTextColour(btnStartStop, kBlue, false);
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

    SetUpLabel(lblListen, QStringLiteral("Listen"), 571, 49, sans12);
    SetUpLabel(lblTest, QStringLiteral("Training"), 434, 48, sans12);
    SetUpLabel(lblWpm, QStringLiteral("Wpm:"), 624, 125, sans12);

    SetUpRichTextBox(ctrRichTextBox, QRect(42, 123, 539, 320), MakeFont(Face::Mono, 16.2, true));
    ctrRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ctrRichTextBox->setAccessibleName(QStringLiteral("Answers"));
    Shell::MakeReadable(ctrRichTextBox);

    SetUpLabel(lblMode, QStringLiteral("Mode:"), 513, 22, sans12);
    for (QLabel* caption : {lblListen, lblTest, lblMode}) {
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SetUpLabel(lblTotal, QStringLiteral("Total:"), 100, 87, sans13_8);
    SetUpLabel(total, QStringLiteral("0"), 168, 86, mono16_2, kWidestCount);
    Shell::SetTextColour(total, kBlue);
    Shell::NameByValue(total, QStringLiteral("Total"));
    SetUpLabel(lblErrors, QStringLiteral("Errors:"), 437, 86, sans13_8);
    SetUpLabel(errors, QStringLiteral("0"), 517, 85, mono16_2, kWidestCount);
    Shell::SetTextColour(errors, kErrorsRed);
    Shell::NameByValue(errors, QStringLiteral("Errors"));
    SetUpLabel(lblRprtSound, QStringLiteral("Spacebar - Repeat sound"), 189, 524, sans10_8);

    SetUpLabel(lblAbout, QStringLiteral("?"), 963, 6, sans13_8);
    // Clickable over at least its layout place, 25 x 29 px, though the "?" is narrower.
    lblAbout->resize(lblAbout->size().expandedTo(QSize(25, 29)));
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout->setCursor(Qt::PointingHandCursor);
    lblAbout->setAccessibleName(QStringLiteral("About Backtone"));
    connect(lblAbout, &Shell::ClickLabel::clicked, this, &mainForm::lblAbout_Click);

    // Two digits wide: the colon the countdown appends to the minutes stays hidden,
    // and the separator lblT alone shows (and blinks) the colon.
    SetUpLabel(lblMin, QStringLiteral("00"), 242, 30, mono22_2);
    Shell::SetTextColour(lblMin, kBlack);
    SetUpLabel(lblT, QStringLiteral(":"), 294, 27, MakeFont(Face::Mono, 22.2, true));
    Shell::SetTextColour(lblT, kBlack);
    SetUpLabel(lblSec, QStringLiteral("00"), 321, 29, mono22_2);
    Shell::SetTextColour(lblSec, kBlack);
    Shell::NameCountdown(lblMin, lblT, lblSec);

    SetUpComboBox(timerComboBox, Shell::TimeLimitItems(), 0, QRect(105, 40, 86, 28));
    timerComboBox->setAccessibleName(QStringLiteral("Time limit"));
    connect(timerComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::timerComboBox_SelectedIndexChanged);

    SetUpLabel(lblCT, QStringLiteral("Time:"), 39, 41, sans12);
    SetUpLabel(lblHz, QStringLiteral("Tone:"), 792, 127, sans12);

    panel->setGeometry(622, 174, 345, 272);
    panel->setAccessibleName(QStringLiteral("Training set"));

    SetUpPicture(pictureBox, QStringLiteral(":/backtone/listen.jpg"), QRect(663, 170, 233, 273));
    pictureBox->setAccessibleName(QStringLiteral("Backtone listener"));
    SetUpLabel(lblABC_2, QStringLiteral("0123456789   .,/="), 669, 498, mono13_8b);
    SetUpLabel(lblABC_1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 615, 468, mono13_8b);
    SetUpLabel(lblPKey, QStringLiteral("Press key"), 260, 523, sans10_8);
    for (QLabel* listenLabel : {lblABC_2, lblABC_1, lblPKey}) {
        Shell::SetTextColour(listenLabel, kWhite);
        listenLabel->hide();
    }
    SetUpPicture(pbDin, QStringLiteral(":/backtone/pbDin.png"), QRect(43, 16, 97, 93));
    pbDin->setAccessibleName(QStringLiteral("Backtone logo"));

    // The training-set group.
    SetUpLabel(label1, QStringLiteral("Erroneous Symbols"), 78, 3, sans10_8);
    SetUpRichTextBox(errRichTextBox, QRect(7, 32, 325, 55), mono13_8b);
    errRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(errRichTextBox, kGreen);
    errRichTextBox->setAccessibleName(QStringLiteral("Erroneous symbols"));
    Shell::MakeReadable(errRichTextBox);
    SetUpButton(btnCopy, QStringLiteral("↓ Copy ↓"), QRect(15, 98, 85, 30));
    Shell::SetTextColour(btnCopy, kGreen, false);
    btnCopy->setEnabled(false);
    btnCopy->setAccessibleName(QStringLiteral("Copy the erroneous symbols to the training set"));
    connect(btnCopy, &QPushButton::clicked, this, &mainForm::btnCopy_Click);
    SetUpButton(btnMove, QStringLiteral("↓ Move ↓"), QRect(230, 98, 87, 30));
    Shell::SetTextColour(btnMove, kMaroon, false);
    btnMove->setEnabled(false);
    btnMove->setAccessibleName(QStringLiteral("Move the erroneous symbols to the training set"));
    connect(btnMove, &QPushButton::clicked, this, &mainForm::btnMove_Click);
    SetUpLabel(lblTst, QStringLiteral("   Symbols Training"), 72, 137, sans10_8,
               QStringLiteral("No Symbols Training!!!"));
    srcTextBox->setGeometry(7, 171, 325, 55);
    srcTextBox->setFont(mono13_8b);
    srcTextBox->setFrameShape(QFrame::NoFrame);
    srcTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcTextBox->setTabChangesFocus(true);
    Shell::SetTextColour(srcTextBox, kBlue);
    srcTextBox->setPlainText(validChar);
    srcTextBox->setAccessibleName(QStringLiteral("Symbols Training"));
    SetUpButton(btnDefault, QStringLiteral("Default"), QRect(41, 237, 75, 30));
    Shell::SetTextColour(btnDefault, kBlue, false);
    btnDefault->setAccessibleName(QStringLiteral("Default training set"));
    connect(btnDefault, &QPushButton::clicked, this, &mainForm::btnDefault_Click);
    SetUpButton(btnClear, QStringLiteral("Clear"), QRect(226, 236, 75, 30));
    Shell::SetTextColour(btnClear, QColor(255, 0, 0), false);
    btnClear->setAccessibleName(QStringLiteral("Clear the training set"));
    connect(btnClear, &QPushButton::clicked, this, &mainForm::btnClear_Click);

    connect(timer1, &QTimer::timeout, this, &mainForm::timer1_Tick);
    connect(timer2, &QTimer::timeout, this, &mainForm::timer2_Tick);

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
    Shell::PickTypedItem(wpmComboBox);
    Shell::LinkCaption(lblHz, hzComboBox, QStringLiteral("Tone pitch"));
    Shell::LinkCaption(lblCT, timerComboBox, QStringLiteral("Time limit"));
    Shell::LinkCaption(lblTest, rbTest);
    Shell::LinkCaption(lblListen, rbListen);
    Shell::ArrowKeysClick({rbTest, rbListen});
    Shell::LinkCaption(label1, errRichTextBox);
    Shell::LinkCaption(lblTst, srcTextBox);

    // Focus order; disabled and hidden controls are skipped.
    focusOrder = {btnStartStop,   wpmComboBox,    hzComboBox,    inTextBox, rbTest,
                  rbListen,       ctrRichTextBox, timerComboBox, btnCopy,   srcTextBox,
                  errRichTextBox, btnMove,        btnDefault,    btnClear};

    // The window itself.
    QPalette look = palette();
    look.setColor(QPalette::Window, Shell::ControlDark);
    look.setColor(QPalette::WindowText, kBlack);
    setPalette(look);
    setAutoFillBackground(true);
    setFixedSize(kClientWidth, kClientHeight);
    setWindowIcon(QIcon(Shell::BacktoneInfo().iconResource));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    setWindowTitle(QStringLiteral("   Backtone     v3.3"));
    setAccessibleName(QStringLiteral("Backtone"));
    btnStartStop->setFocus();
}

bool mainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inTextBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!Shell::TypesCharacters(*key)) {
            return false;
        }
        if (Shell::IsSystemKey(*key)) {
            return true;
        }
        // Each character is judged first; then the box shows it upper-cased, if
        // printable and if the box has room for it.
        for (const QChar c : key->text()) {
            inTextBox_KeyPress(c);
            if (c.isPrint()) {
                inTextBox->insert(QString(c).toUpper());
            }
        }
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
