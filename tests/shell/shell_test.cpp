// SPDX-License-Identifier: GPL-3.0-or-later
// The shared shell: the About dialog of each program, fonts, program values, entry set-up.

#include "Accessibility.h"
#include "ButtonText.h"
#include "Cases.h"
#include "ComboBox.h"
#include "ControlSetUp.h"
#include "Controls.h"
#include "Fonts.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "abtForm.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QtTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QtPrinters.h"

namespace {

using TestCommon::PrintTo;

// What each program's About dialog shows that tells the two apart.
struct AboutCase {
    const char* name;
    // A function and not a reference, so the program's values are fetched when a test runs and not
    // while the static table is being built.
    const Shell::ProgramInfo& (*info)();
    QColor background;
    QColor text;
    QString product;
    // The place of the picture box inside panel1, not inside the dialog.
    QRect logo;
};

// Both logo boxes are 168 wide and end at the same height: 0 + 206 and 11 + 195 both give 206.
const AboutCase kAboutCases[] = {
    {"Holdtone", &Shell::HoldtoneInfo, QColor(0, 0, 0), QColor(192, 0, 0), "Holdtone v3.5.39",
     QRect(22, 0, 168, 206)},
    {"Backtone", &Shell::BacktoneInfo, QColor(0, 0, 255), QColor(0, 0, 1), "Backtone v3.3.76",
     QRect(22, 11, 168, 195)},
};

class AboutDialogLayout : public ::testing::TestWithParam<AboutCase> {};

INSTANTIATE_TEST_SUITE_P(, AboutDialogLayout, ::testing::ValuesIn(kAboutCases),
                         TestCommon::ByName());

// The dialog is never shown here, so all sizes and places checked must already be set once it is
// constructed.
TEST_P(AboutDialogLayout, ShowsTheProgramsValues) {
    const AboutCase& c = GetParam();
    const Shell::AboutLook& look = c.info().about;
    abtForm dialog(look);
    ASSERT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(dialog.isModal());
    ASSERT_EQ(dialog.size(), QSize(585, 283));
    ASSERT_EQ(dialog.palette().color(QPalette::Window), c.background);
    ASSERT_EQ(dialog.panel1->geometry(), QRect(7, 7, 572, 222));
    ASSERT_EQ(dialog.panel1->palette().color(QPalette::Window), QColor(255, 255, 225));
    // Geometry is relative to the parent, so the parent is checked first: with panel1 at (7, 7),
    // the list at (226, 13) lies at (233, 20) in the dialog.
    ASSERT_EQ(dialog.lbAbout->parentWidget(), dialog.panel1);
    ASSERT_EQ(dialog.lbAbout->geometry(), QRect(226, 13, 309, 182));
    ASSERT_EQ(dialog.lbAbout->palette().color(QPalette::Text), c.text);
    ASSERT_EQ(dialog.lbAbout->palette().color(QPalette::Base), QColor(255, 255, 225));
    ASSERT_EQ(dialog.pictureBox->parentWidget(), dialog.panel1);
    ASSERT_EQ(dialog.pictureBox->geometry(), c.logo);
    ASSERT_EQ(dialog.btnOk->text(), QString("Ok"));
    ASSERT_EQ(dialog.btnOk->pos(), QPoint(263, 240));
    // Only a lower bound, unlike the exact sizes above: the button may be larger.
    ASSERT_TRUE(dialog.btnOk->width() >= 75 && dialog.btnOk->height() >= 30);
    // Seven rows, of which 0, 2, 4 and 6 hold the text checked below. The same four make up the
    // accessible description tested in ItsLinesAreItsDescription.
    ASSERT_EQ(dialog.lbAbout->count(), 7);
    ASSERT_EQ(dialog.lbAbout->item(0)->text(), c.product);
    ASSERT_EQ(dialog.lbAbout->item(2)->text(), QString("Holdtone and Backtone developers."));
    ASSERT_EQ(dialog.lbAbout->item(4)->text(), QString("e-mail:  trainers@example.org"));
    ASSERT_EQ(dialog.lbAbout->item(6)->text(), QString("January  2018"));
    // The logo fits the box with its aspect ratio kept.
    const QSize shown = dialog.pictureBox->pixmap().size();
    // A picture that failed to load has an empty size, which would pass both upper bounds below.
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_TRUE(shown.width() <= c.logo.width());
    ASSERT_TRUE(shown.height() <= c.logo.height());
    // Scaled to fit with its ratio kept, the picture must fill the box in at least one direction;
    // smaller in both would mean it was not scaled up to the box.
    ASSERT_TRUE(shown.width() == c.logo.width() || shown.height() == c.logo.height());
}

TEST_P(AboutDialogLayout, OkIsItsSizeAndHoldsItsCaption) {
    abtForm dialog(GetParam().info().about);
    EXPECT_EQ(dialog.btnOk->size(), QSize(75, 30));
    EXPECT_LE(TestCommon::CaptionWidth(*dialog.btnOk, QStringLiteral("Ok")), dialog.btnOk->width());
}

// A control as a form leaves it, at 10, 10 in the form's size, and what SetUpFormControls
// makes of it: the font its face names, and its size for its caption.
struct FormControlCase {
    const char* name;
    const char* kind; // "button" or "label"
    QString caption;
    QString face;
    QString family; // the first family the font names
    double points;
    bool bold;
    QSize formSize;  // a button's minimum size too
    const char* fit; // "kept": the form's size; "grown": wider than it; "fitted": the caption's
};

const FormControlCase kFormControlCases[] = {
    {"short_button_caption_keeps_the_form_size", "button", "Ok", "Sans 10.2",
     "Microsoft Sans Serif", 10.2, false, QSize(75, 30), "kept"},
    {"long_button_caption_grows_the_button", "button", "Copy the erroneous symbols", "Sans 10.2",
     "Microsoft Sans Serif", 10.2, false, QSize(75, 30), "grown"},
    {"label_fits_its_caption", "label", "Erroneous Symbols", "Sans 10.8", "Microsoft Sans Serif",
     10.8, false, QSize(176, 24), "fitted"},
    {"bold_monospaced_label", "label", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Mono 13.8 bold", "Consolas",
     13.8, true, QSize(350, 28), "fitted"},
    {"serif_label", "label", "January  2018", "Serif 13.8", "Times New Roman", 13.8, false,
     QSize(309, 26), "fitted"},
};

class FormControls : public ::testing::TestWithParam<FormControlCase> {};

INSTANTIATE_TEST_SUITE_P(, FormControls, ::testing::ValuesIn(kFormControlCases),
                         TestCommon::ByName());

TEST_P(FormControls, TakeTheirFaceAndASizeForTheirCaption) {
    const FormControlCase& c = GetParam();
    QWidget form;
    QPushButton* button = nullptr;
    QWidget* control = nullptr;
    if (std::string(c.kind) == "button") {
        control = button = new QPushButton(c.caption, &form);
        button->setAutoDefault(true);
        button->setMinimumSize(c.formSize);
    } else {
        control = new QLabel(c.caption, &form);
    }
    control->setGeometry(QRect(QPoint(10, 10), c.formSize));
    control->setProperty("face", c.face);

    Shell::SetUpFormControls(&form);

    EXPECT_EQ(control->font().families().value(0), c.family);
    EXPECT_EQ(control->font().pointSizeF(), c.points);
    EXPECT_EQ(control->font().bold(), c.bold);
    EXPECT_EQ(control->pos(), QPoint(10, 10));
    const std::string fit = c.fit;
    if (fit == "fitted") {
        EXPECT_EQ(control->size(), control->sizeHint());
    } else if (fit == "kept") {
        EXPECT_EQ(control->size(), c.formSize);
        EXPECT_LE(TestCommon::CaptionWidth(*button, c.caption), control->width());
    } else {
        EXPECT_GT(control->width(), c.formSize.width());
        EXPECT_GE(control->width(), TestCommon::CaptionWidth(*button, c.caption));
        EXPECT_EQ(control->height(), c.formSize.height());
    }
}

// A QDialog closes on Escape by default, so this holds only while abtForm keeps that key from
// rejecting it. The Ok button must still close it, with the result Accepted.
TEST(About, EscapeLeavesAboutOpen) {
    abtForm dialog(Shell::HoldtoneInfo().about);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    ASSERT_TRUE(!dialog.isVisible());
    ASSERT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST(About, LinesCannotBeSelected) {
    abtForm dialog(Shell::HoldtoneInfo().about);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(dialog.lbAbout->selectionMode(), QAbstractItemView::NoSelection);
    ASSERT_EQ(dialog.lbAbout->focusPolicy(), Qt::NoFocus);
    const QRect line = dialog.lbAbout->visualItemRect(dialog.lbAbout->item(2));
    // Seven rows of 26 make 182, exactly the height of the list, so a taller row would no longer
    // fit.
    ASSERT_EQ(line.height(), 26);
    // The click goes to the viewport because an item view takes its mouse input there, and
    // visualItemRect gives its rectangle in the viewport's coordinates.
    QTest::mouseClick(dialog.lbAbout->viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_TRUE(dialog.lbAbout->selectedItems().isEmpty());
    for (int i = 0; i < dialog.lbAbout->count(); ++i) {
        // Selection is ruled out twice, by the mode of the list and by the flags of each item, so
        // changing the mode alone would not make the lines selectable.
        ASSERT_TRUE(!(dialog.lbAbout->item(i)->flags() & Qt::ItemIsSelectable));
    }
}

// A wheel turn over a combo box steps its selection and leaves the keys where they went:
// at either end of the list too, where the selection stays.
struct WheelCase {
    const char* name;
    int from;  // selected item before the turn
    int steps; // wheel steps, negative towards the next item
    int to;    // selected item after it
};

const WheelCase kWheelCases[] = {
    {"to_the_next_item", 1, -1, 2},
    {"past_the_last_item", 2, -1, 2},
    {"before_the_first_item", 0, 1, 0},
};

class ComboWheel : public ::testing::TestWithParam<WheelCase> {};

INSTANTIATE_TEST_SUITE_P(, ComboWheel, ::testing::ValuesIn(kWheelCases), TestCommon::ByName());

TEST_P(ComboWheel, StepsWithoutTakingTheFocus) {
    const WheelCase& c = GetParam();
    QWidget window;
    auto* answer = new QLineEdit(&window);
    auto* box = new QComboBox(&window);
    box->setGeometry(0, 40, 90, 28);
    Shell::SetUpComboBox(box, {"500 Hz", "550 Hz", "600 Hz"}, c.from, Shell::Completion::None);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    answer->setFocus();
    ASSERT_TRUE(answer->hasFocus());
    // The window system gives the focus to a control under the wheel that takes it so.
    EXPECT_NE(box->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    EXPECT_EQ(box->focusPolicy() & Qt::StrongFocus, Qt::StrongFocus) << "Tab and a click";
    constexpr int kNotch = 120; // eighths of a degree, one step of a mouse wheel
    const QPointF centre = box->rect().center();
    QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, c.steps * kNotch),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->currentIndex(), c.to);
    EXPECT_TRUE(answer->hasFocus());
}

struct FontCase {
    const char* name;
    int face;
    bool bold;
    QString family;
    QString fallback;
};

const FontCase kFontCases[] = {
    {"sans", int(Shell::Face::Sans), true, "Microsoft Sans Serif", "Liberation Sans"},
    {"mono", int(Shell::Face::Mono), false, "Consolas", "Inconsolata"},
    {"mono_bold", int(Shell::Face::Mono), true, "Consolas", "DejaVu Sans Mono"},
    {"serif", int(Shell::Face::Serif), true, "Times New Roman", "Liberation Serif"},
};

class Fonts : public ::testing::TestWithParam<FontCase> {};

INSTANTIATE_TEST_SUITE_P(, Fonts, ::testing::ValuesIn(kFontCases), TestCommon::ByName());

TEST_P(Fonts, NameTheirFamilyThenAFallback) {
    const FontCase& c = GetParam();
    const QFont font = Shell::MakeFont(Shell::Face(c.face), 13.8, c.bold);
    ASSERT_EQ(font.families().value(0), c.family);
    ASSERT_EQ(font.families().value(1), c.fallback);
    ASSERT_EQ(font.pointSizeF(), 13.8);
    ASSERT_EQ(font.bold(), c.bold);
}

constexpr int kInk = 128; // grey level below which a pixel is ink

// Whether a character as the face draws it has ink near a point of its drawn box, given
// as a fraction of the box's size from its middle (0, 0) towards its right and bottom.
bool InkNear(const QFont& font, QChar c, QPointF fromMiddle) {
    const QRect box = QFontMetrics(font).tightBoundingRect(QString(c));
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(-box.topLeft(), QString(c));
    painter.end();
    const QPoint at = (QPointF(image.rect().center()) +
                       QPointF(fromMiddle.x() * box.width(), fromMiddle.y() * box.height()))
                          .toPoint();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < kInk) {
                return true;
            }
        }
    }
    return false;
}

// The monospaced face tells a zero from the letter O at a glance, as Consolas does: a mark
// inside the zero where the O is empty; the regular weight, as Consolas, a slash from its
// lower left to its upper right.
struct WeightCase {
    const char* name;
    bool bold;
    bool slashed; // the mark is a slash, not only a dot in the middle
};

const WeightCase kWeightCases[] = {{"regular", false, true}, {"bold", true, false}};

class MonoFace : public ::testing::TestWithParam<WeightCase> {};

INSTANTIATE_TEST_SUITE_P(, MonoFace, ::testing::ValuesIn(kWeightCases), TestCommon::ByName());

constexpr double kListen_pt = 48.2; // the listen display's, the largest the windows show

TEST_P(MonoFace, MarksItsZero) {
    constexpr double kOffSlash = 0.2; // of the drawn box, along the slash from the middle
    const QFont font = Shell::MakeFont(Shell::Face::Mono, kListen_pt, GetParam().bold);
    const std::string family = QFontInfo(font).family().toStdString();
    std::vector<QPointF> marks{QPointF(0, 0)};
    if (GetParam().slashed) {
        marks.insert(marks.end(), {QPointF(kOffSlash, -kOffSlash), QPointF(-kOffSlash, kOffSlash)});
    }
    for (const QPointF at : marks) {
        EXPECT_TRUE(InkNear(font, '0', at)) << family << " at " << at.x() << ", " << at.y();
        EXPECT_FALSE(InkNear(font, 'O', at)) << family << " at " << at.x() << ", " << at.y();
    }
}

// Dark pixels of text drawn in font.
int Ink(const QFont& font, const QString& text) {
    const QRect box = QFontMetrics(font).boundingRect(text);
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(-box.topLeft(), text);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += qGray(image.pixel(x, y)) < kInk ? 1 : 0;
        }
    }
    return ink;
}

// A bold face of its own: a face drawn bold by Qt alone stays thin above 64 px.
TEST(MonoBold, IsHeavierAtTheListenDisplaysSize) {
    constexpr double kHeavier = 1.3; // ink of bold against regular, at the least
    const QString symbols = QStringLiteral("BACKTONE 0123456789");
    const QFont regular = Shell::MakeFont(Shell::Face::Mono, kListen_pt);
    const QFont bold = Shell::MakeFont(Shell::Face::Mono, kListen_pt, true);
    EXPECT_GT(Ink(bold, symbols), kHeavier * Ink(regular, symbols))
        << QFontInfo(bold).family().toStdString() << " bold against "
        << QFontInfo(regular).family().toStdString();
}

TEST_P(AboutDialogLayout, ItsLinesAreItsDescription) {
    const AboutCase& c = GetParam();
    abtForm dialog(c.info().about);
    // The four lines that hold text, joined by line ends, with nothing for the other three rows.
    // The double blanks are part of the shown text and are kept.
    ASSERT_EQ(dialog.accessibleDescription(), c.product + "\nHoldtone and Backtone developers."
                                                          "\ne-mail:  trainers@example.org"
                                                          "\nJanuary  2018");
}

// The countdown's labels as they show and as a screen reader names them.
struct CountdownCase {
    const char* name;
    QString minutes;
    QString seconds;
    QString spoken;
};

// The minutes text carries its own colon except at the start, and the spoken form must lose both
// that and the leading zero: "01:" and "01" become "1 minute and 1 second left", with the singular
// for one and the plural for zero.
const CountdownCase kCountdownCases[] = {
    {"Start", "00", "00", "0 minutes and 0 seconds left"},
    {"FirstTick", "00:", "59", "0 minutes and 59 seconds left"},
    {"OneOfEach", "01:", "01", "1 minute and 1 second left"},
    {"HalfAnHour", "29:", "10", "29 minutes and 10 seconds left"},
};

class CountdownNames : public ::testing::TestWithParam<CountdownCase> {};

INSTANTIATE_TEST_SUITE_P(, CountdownNames, ::testing::ValuesIn(kCountdownCases),
                         TestCommon::ByName());

TEST_P(CountdownNames, ReadAsTheTimeLeft) {
    const CountdownCase& c = GetParam();
    QLabel lblMin(c.minutes);
    QLabel lblT(":");
    QLabel lblSec(c.seconds);
    Shell::NameCountdown(&lblMin, &lblT, &lblSec);
    // The sentence is spread over the names of three labels and read in this order. Only the
    // joined text is checked, so words may move from one label to the next.
    ASSERT_EQ(lblMin.accessibleName() + " " + lblT.accessibleName() + " " + lblSec.accessibleName(),
              c.spoken);
    ASSERT_EQ(lblMin.text(), c.minutes); // what shows is left alone
}

// A judged answer and what a screen reader says of it.
struct VerdictCase {
    const char* name;
    QString typed;
    QString played;
    QString verdict;
};

// Symbols are parted by blanks so that a group is spelled out and not read as a word: K7P typed
// for K7R gives "K 7 P wrong, was K 7 R". A right answer is said once, and signs are given by
// name.
const VerdictCase kVerdictCases[] = {
    {"OneRight", "R", "R", "R right"},
    {"OneWrong", "P", "R", "P wrong, was R"},
    {"GroupRight", "K7R", "K7R", "K 7 R right"},
    {"GroupWrong", "K7P", "K7R", "K 7 P wrong, was K 7 R"},
    {"Punctuation", ".,/=", "=/,.",
     "period comma slash equals wrong, was equals slash comma period"},
};

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

INSTANTIATE_TEST_SUITE_P(, Verdicts, ::testing::ValuesIn(kVerdictCases), TestCommon::ByName());

TEST_P(Verdicts, SaySymbolBySymbolWhatWasPlayed) {
    const VerdictCase& c = GetParam();
    // Typed comes before played: swapping them would leave the right answers as they are and turn
    // the wrong ones round.
    ASSERT_EQ(Shell::Verdict(c.typed, c.played), c.verdict);
}

// Covers both ways ShowText renames a label: one set up by NameByValue keeps its leading word
// before the new value, while one named by its own text takes the new text whole.
TEST(ValueNames, FollowTheShownValue) {
    QLabel total("0");
    Shell::NameByValue(&total, "Total");
    ASSERT_EQ(total.accessibleName(), QString("Total 0"));
    Shell::ShowText(&total, "12");
    ASSERT_EQ(total.accessibleName(), QString("Total 12"));
    QLabel caption("Time:");
    caption.setAccessibleName("Time:");
    Shell::ShowText(&caption, "Later:");
    ASSERT_EQ(caption.accessibleName(), QString("Later:")); // a caption still follows its text
}

// Both programs' icons decode whole: one 256 x 256 picture in colour.
TEST(Program, IconsDecodeAtFullSize) {
    // Pointers, because an initializer list cannot hold references.
    for (const Shell::ProgramInfo* info : {&Shell::HoldtoneInfo(), &Shell::BacktoneInfo()}) {
        const QIcon icon = Shell::ProgramIcon(*info);
        // The list must match exactly, so an icon that offers a further size fails as surely as
        // one that does not decode.
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(256, 256)}) << info->name.toStdString();
        // A blank or black picture would have the right size too, but all its pixels would be
        // grey.
        EXPECT_FALSE(icon.pixmap(QSize(256, 256)).toImage().allGray()) << info->name.toStdString();
    }
}

} // namespace
