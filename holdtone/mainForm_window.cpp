// Building the window: controls, item lists, starting selections, wiring, the About label.

#include "mainForm.h"

#include "Accessibility.h"
#include "Colours.h"
#include "Controls.h"
#include "Look.h"
#include "ProgramInfo.h"
#include "Settings.h"
#include "abtForm.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <thread>

using Shell::Face;
using Shell::MakeFont;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kLogText(0, 0, 1);
const QColor kErrorsText(192, 0, 0);

constexpr int kSetLength = 50;        // characters the training-set box takes
constexpr int kAnswerLength = 25;     // characters the answer box takes
constexpr int kSpeedDigits = 3;       // characters typed into the speed box
constexpr int kSpeedListHeight = 210; // px, the speed box's drop-down list

// Places a label at (x, y) with the size its text and font need.
void PlaceLabel(QLabel* label, const QString& text, int x, int y, const QFont& font) {
    label->setFont(font);
    label->setText(text);
    label->setAutoFillBackground(true);
    label->setAccessibleName(text.trimmed());
    label->adjustSize();
    label->move(x, y);
}

// Places a button at (x, y), at least w x h, larger when its text needs it.
void PlaceButton(QPushButton* button, const QString& text, int x, int y, int w, int h,
                 const QColor& colour) {
    button->setFont(MakeFont(Face::Sans, 10.2));
    button->setText(text);
    QPalette colours = button->palette();
    colours.setColor(QPalette::Active, QPalette::ButtonText, colour);
    colours.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    button->setPalette(colours);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true); // Enter clicks the focused button
    button->setGeometry(QRect(QPoint(x, y), button->sizeHint().expandedTo(QSize(w, h))));
}

// An editable combo box whose typed text never changes the selection by itself.
void PlaceCombo(QComboBox* combo, const QStringList& items, int x, int y, int w, int h,
                double points) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFont(MakeFont(Face::Sans, points));
    combo->addItems(items);
    combo->setCompleter(nullptr);
    combo->setCursor(Qt::PointingHandCursor);
    combo->lineEdit()->setCursor(Qt::PointingHandCursor);
    combo->setGeometry(x, y, w, h);
}

void MenuColours(QComboBox* combo) {
    QPalette colours = combo->palette();
    colours.setColor(QPalette::Base, Shell::Menu);
    colours.setColor(QPalette::Button, Shell::Menu);
    colours.setColor(QPalette::Text, kBlack);
    combo->setPalette(colours);
}

QTextEdit* RichBox(QWidget* parent, int x, int y, int w, int h, const QColor& text) {
    auto* box = new QTextEdit(parent);
    box->setGeometry(x, y, w, h);
    box->setFrameShape(QFrame::NoFrame);
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Text, text);
    box->setPalette(colours);
    Shell::KeepColoursWhenDisabled(box);
    box->setEnabled(false);
    return box;
}

} // namespace

mainForm::mainForm()
    : rndChar(unsigned(std::chrono::system_clock::now().time_since_epoch().count())),
      Sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
    InitializeComponent();
}

mainForm::~mainForm() = default;

void mainForm::ShowText(QLabel* label, const QString& text) {
    // A label named by its caption stays named by it, so a screen reader also
    // announces the training-set warning; counters keep their role names.
    if (label->accessibleName() == label->text().trimmed()) {
        label->setAccessibleName(text.trimmed());
    }
    label->setText(text);
    label->adjustSize();
}

void mainForm::InitializeComponent() {
    const QFont caption = MakeFont(Face::Sans, 10.8);
    const QFont bigCaption = MakeFont(Face::Sans, 12);
    const QFont counterCaption = MakeFont(Face::Sans, 13.8);

    ctrRichTextBox = RichBox(this, 42, 123, 539, 320, kLogText);
    ctrRichTextBox->setFont(MakeFont(Face::Mono, 16.2, true));
    ctrRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ctrRichTextBox->setAccessibleName("Answer log");
    Shell::MakeReadable(ctrRichTextBox);

    grComboBox = new QComboBox(this);
    PlaceCombo(grComboBox, {"Random", " 1 symb", " 2 symb", " 3 symb", " 4 symb", " 5 symb"}, 686,
               433, 108, 30, 10.8);
    grComboBox->setCurrentIndex(-1);
    grComboBox->setEditText(" Random");
    grComboBox->setAccessibleName("Group size");
    connect(grComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::grComboBox_SelectedIndexChanged);

    wpmComboBox = new QComboBox(this);
    PlaceCombo(wpmComboBox, Shell::SpeedItems(10, 250), 694, 90, 74, 28, 10.2);
    MenuColours(wpmComboBox);
    wpmComboBox->lineEdit()->setMaxLength(kSpeedDigits);
    auto* suggest = new QCompleter(wpmComboBox->model(), wpmComboBox);
    suggest->setCompletionMode(QCompleter::PopupCompletion);
    wpmComboBox->setCompleter(suggest);
    wpmComboBox->setMaxVisibleItems(
        std::max(1, kSpeedListHeight / std::max(1, wpmComboBox->view()->sizeHintForRow(0))));
    wpmComboBox->setCurrentIndex(10);
    wpmComboBox->setAccessibleName("Speed, words per minute");
    connect(wpmComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::wpmComboBox_SelectedIndexChanged);

    hzComboBox = new QComboBox(this);
    PlaceCombo(hzComboBox, Shell::PitchItems(), 800, 90, 90, 28, 10.2);
    MenuColours(hzComboBox);
    hzComboBox->setCurrentIndex(4);
    hzComboBox->setAccessibleName("Tone");
    connect(hzComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::hzComboBox_SelectedIndexChanged);

    srcTextBox = new Shell::SetTextBox(kSetLength, this);
    srcTextBox->setGeometry(631, 309, 325, 55);
    srcTextBox->setFont(MakeFont(Face::Mono, 13.8, true));
    srcTextBox->setFrameShape(QFrame::NoFrame);
    srcTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Shell::SetTextColour(srcTextBox, kBlue, false);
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

    errRichTextBox = RichBox(this, 631, 165, 325, 55, kGreen);
    errRichTextBox->setFont(MakeFont(Face::Mono, 13.8, true));
    errRichTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    errRichTextBox->setAccessibleName("Erroneous symbols");
    Shell::MakeReadable(errRichTextBox);

    btnCopy = new QPushButton(this);
    PlaceButton(btnCopy, "↓ Copy ↓", 655, 233, 85, 30, kGreen);
    btnCopy->setEnabled(false);
    btnCopy->setAccessibleName("Copy");
    connect(btnCopy, &QPushButton::clicked, this, &mainForm::btnCopy_Click);

    btnStartStop = new QPushButton(this);
    PlaceButton(btnStartStop, "Start", 506, 489, 75, 34, kBlue);
    btnStartStop->setFont(MakeFont(Face::Sans, 10.8));
    connect(btnStartStop, &QPushButton::clicked, this, &mainForm::btnStartStop_Click);

    lblWpm = new QLabel(this);
    PlaceLabel(lblWpm, "Wpm:", 623, 90, bigCaption);
    label1 = new QLabel(this);
    PlaceLabel(label1, "Erroneous Symbols", 704, 129, caption);
    lblTotal = new QLabel(this);
    PlaceLabel(lblTotal, "Total:", 100, 87, counterCaption);
    total = new QLabel(this);
    PlaceLabel(total, "0", 168, 86, MakeFont(Face::Mono, 16.2));
    Shell::SetTextColour(total, kBlue, false);
    Shell::NameByValue(total, "Total");
    lblErrors = new QLabel(this);
    PlaceLabel(lblErrors, "Errors:", 437, 86, counterCaption);
    errors = new QLabel(this);
    PlaceLabel(errors, "0", 517, 85, MakeFont(Face::Mono, 16.2));
    Shell::SetTextColour(errors, kErrorsText, false);
    Shell::NameByValue(errors, "Errors");

    lblAbout = new Shell::ClickLabel(this);
    PlaceLabel(lblAbout, "?", 959, 6, MakeFont(Face::Sans, 16.2));
    // Clickable over at least its layout place, 31 x 32 px, though the "?" is narrower.
    lblAbout->resize(lblAbout->size().expandedTo(QSize(31, 32)));
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout->setCursor(Qt::PointingHandCursor);
    lblAbout->setAccessibleName("About");
    connect(lblAbout, &Shell::ClickLabel::clicked, this, &mainForm::lblAbout_Click);

    lblMin = new QLabel(this);
    PlaceLabel(lblMin, "00", 242, 30, MakeFont(Face::Mono, 22.2));
    Shell::SetTextColour(lblMin, kBlack, false);
    // The countdown writes the minutes with a colon after them; the label keeps the
    // width of two digits so that only the blinking separator lblT shows a colon.
    lblMin->setFixedSize(lblMin->fontMetrics().horizontalAdvance("00"), lblMin->height());
    lblT = new QLabel(this);
    PlaceLabel(lblT, ":", 294, 27, MakeFont(Face::Mono, 22.2, true));
    Shell::SetTextColour(lblT, kBlack, false);
    lblSec = new QLabel(this);
    PlaceLabel(lblSec, "00", 321, 29, MakeFont(Face::Mono, 22.2));
    Shell::SetTextColour(lblSec, kBlack, false);
    Shell::NameCountdown(lblMin, lblT, lblSec);

    timerComboBox = new QComboBox(this);
    PlaceCombo(timerComboBox, Shell::TimeLimitItems(), 88, 39, 86, 28, 10.2);
    timerComboBox->setCurrentIndex(0);
    timerComboBox->setAccessibleName("Time limit");
    connect(timerComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::timerComboBox_SelectedIndexChanged);

    lblCT = new QLabel(this);
    PlaceLabel(lblCT, "Time:", 23, 42, bigCaption);
    lblHz = new QLabel(this);
    PlaceLabel(lblHz, "tone", 897, 92, bigCaption);

    btnMove = new QPushButton(this);
    PlaceButton(btnMove, "↓ Move ↓", 831, 233, 87, 30, kMaroon);
    btnMove->setEnabled(false);
    btnMove->setAccessibleName("Move");
    connect(btnMove, &QPushButton::clicked, this, &mainForm::btnMove_Click);

    btnDefault = new QPushButton(this);
    PlaceButton(btnDefault, "Default", 659, 374, 75, 30, kBlue);
    btnDefault->setAccessibleName("Default");
    connect(btnDefault, &QPushButton::clicked, this, &mainForm::btnDefault_Click);

    lblTst = new QLabel(this);
    PlaceLabel(lblTst, "   Symbols Training", 704, 276, caption);
    lblGroup = new QLabel(this);
    PlaceLabel(lblGroup, "Group", 612, 435, bigCaption);

    btnClear = new QPushButton(this);
    PlaceButton(btnClear, "Clear", 859, 374, 75, 30, kRed);
    btnClear->setAccessibleName("Clear");
    connect(btnClear, &QPushButton::clicked, this, &mainForm::btnClear_Click);

    pauseComboBox = new QComboBox(this);
    QStringList pauses;
    for (int tenths = 0; tenths <= 10; ++tenths) {
        pauses << QString::number(tenths / 10.0, 'f', 1) + " sec";
    }
    PlaceCombo(pauseComboBox, pauses, 816, 434, 90, 28, 10.2);
    pauseComboBox->setCurrentIndex(0);
    pauseComboBox->setAccessibleName("Pause");
    connect(pauseComboBox, &QComboBox::currentIndexChanged, this,
            &mainForm::pauseComboBox_SelectedIndexChanged);

    lblPause = new QLabel(this);
    PlaceLabel(lblPause, "pause", 912, 436, caption);
    lblSpase = new QLabel(this);
    PlaceLabel(lblSpase, "Space - Repeat sound", 190, 521, caption);
    lblSpase->setVisible(false);

    cbCheckBox = new QCheckBox(this);
    cbCheckBox->setFont(caption);
    cbCheckBox->setText("Auto");
    cbCheckBox->setChecked(true);
    cbCheckBox->setAccessibleName("Auto");
    cbCheckBox->adjustSize();
    cbCheckBox->move(42, 479);
    connect(cbCheckBox, &QCheckBox::toggled, this, &mainForm::cbCheckBox_CheckedChanged);

    timer1 = new QTimer(this);
    connect(timer1, &QTimer::timeout, this, &mainForm::timer1_Tick);
    timer2 = new QTimer(this);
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

    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Shell::ControlDark);
    colours.setColor(QPalette::WindowText, kBlack);
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedSize(1003, 561);
    setWindowIcon(QIcon(Shell::HoldtoneInfo().iconResource));
    setWindowTitle("Holdtone    v3.5");
    setAccessibleName("Holdtone");
    if (QScreen* where = screen()) {
        move(where->availableGeometry().center() - rect().center());
    }
    btnStartStop->setFocus();
}

bool mainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != inTextBox || !inTextBox->isEnabled()) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (Shell::IsSystemKey(*key)) {
            return true;
        }
        if (Shell::TypesCharacters(*key)) {
            for (const QChar k : key->text()) {
                inTextBox_KeyPress(k);
            }
        }
    } else if (event->type() == QEvent::InputMethod) {
        for (const QChar k : static_cast<QInputMethodEvent*>(event)->commitString()) {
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
