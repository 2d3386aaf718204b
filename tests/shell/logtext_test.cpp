// SPDX-License-Identifier: GPL-3.0-or-later
// The log box's kept text: a long log reads as written at any offset without its text
// being made anew, and the text follows whatever changes the box's document.

#include "AnswerLog.h"
#include "Cases.h"
#include "Controls.h"
#include "Fonts.h"
#include "LogBox.h"
#include "LogLines.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include "QtPrinters.h"

namespace {

using TestCommon::PrintTo;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);

constexpr int kLongLog = 5000;    // answers
constexpr int kShortLog = 300;    // answers
constexpr unsigned kSeed = 20270; // of the answers' letters and which are wrong
constexpr int kWrongIn = 8;       // one answer in so many, at random, is wrong first

// A log box as the trainers show it, its text kept as written and what its screen reader
// interface reads.
class Log {
public:
    Log() : box_(std::make_unique<Shell::LogBox>()) {
        box_->setGeometry(40, 40, 300, 200);
        box_->setFont(Shell::MakeFont(Shell::Face::Mono, 16.2, true));
        box_->setReadOnly(true);
        box_->show();
    }

    // Answers as the echo trainer writes them: a wrong key opens a run with a blank, the
    // right key after it closes one.
    void Answer(int answers) {
        std::mt19937 random(kSeed);
        std::uniform_int_distribution<int> letter(0, 25);
        std::uniform_int_distribution<int> wrong(1, kWrongIn);
        for (int i = 0; i < answers; ++i) {
            const QString played(QChar('A' + letter(random)));
            if (wrong(random) == 1) {
                Append(QStringLiteral(" ") + QChar('A' + letter(random)), kRed);
                Append(played + QStringLiteral(" "), kGreen);
            } else {
                Append(played, kBlack);
            }
        }
    }

    void Append(const QString& text, const QColor& colour) {
        Shell::AppendLogged(box_.get(), text, colour);
        written += text;
        colours += QList<QColor>(text.size(), colour);
    }

    Shell::LogBox* Box() const { return box_.get(); }
    QAccessibleInterface* Value() const { return QAccessible::queryAccessibleInterface(Box()); }
    QAccessibleTextInterface* Read() const { return Value()->textInterface(); }

    // Lines read one after the other from the start, as a screen reader reads them.
    QStringList LinesRead() const {
        QStringList lines;
        int start = 0;
        int end = 0;
        lines << Read()->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        while (end < Read()->characterCount() && lines.size() <= written.size()) {
            lines << Read()->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
        }
        return lines;
    }

    QString written;       // every piece appended, in order
    QList<QColor> colours; // of each character of written

private:
    std::unique_ptr<Shell::LogBox> box_;
};

// A log of 5,000 answers read at offsets on its first line, across wraps, in its middle
// and on its last line: each answer is the written text, and none of them made the log's
// text anew.
TEST(LongLog, ReadsAsWrittenAtAnyOffsetFromTheKeptText) {
    Log log;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log.Box()));
    log.Answer(kLongLog);
    QAccessibleTextInterface* read = log.Read();
    ASSERT_TRUE(read);
    const QString whole = log.Value()->text(QAccessible::Value);
    ASSERT_EQ(whole, log.written);
    const QStringList lines = TestCommon::ShownLines(log.Box()->document());
    ASSERT_GT(lines.size(), 100) << "the log should wrap into many lines";
    const int count = static_cast<int>(log.written.size());
    const int firstLine = static_cast<int>(lines.first().size());
    const int lastLine = count - static_cast<int>(lines.last().size());
    const struct {
        const char* name;
        int offset;
    } places[] = {{"first_character", 0},
                  {"end_of_the_first_line", firstLine - 1},
                  {"start_of_the_second_line", firstLine},
                  {"middle", count / 2},
                  {"end_of_the_line_before_last", lastLine - 1},
                  {"start_of_the_last_line", lastLine},
                  {"last_character", count - 1}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        const int offset = place.offset;
        EXPECT_EQ(read->characterCount(), count);
        EXPECT_EQ(read->text(offset, offset + 1), log.written.mid(offset, 1));
        int start = -1;
        int end = -1;
        const QString line = read->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        EXPECT_LE(start, offset);
        EXPECT_GT(end, offset);
        EXPECT_EQ(line, log.written.mid(start, end - start));
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        read->setSelection(0, offset, offset + 1);
        read->selection(0, &start, &end);
        EXPECT_EQ(start, offset);
        EXPECT_EQ(end, offset + 1);
        log.Box()->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), log.written.mid(offset, 1));
        const QString attributes = read->attributes(offset, &start, &end);
        const QColor colour = log.colours.at(offset);
        EXPECT_TRUE(attributes.contains(QStringLiteral("color:rgb(%1,%2,%3);")
                                            .arg(colour.red())
                                            .arg(colour.green())
                                            .arg(colour.blue())))
            << attributes.toStdString();
        EXPECT_LE(start, offset);
        EXPECT_GT(end, offset);
    }
    EXPECT_EQ(log.Value()->text(QAccessible::Value).constData(), whole.constData())
        << "the log's text was made anew";
    EXPECT_EQ(read->text(0, count).constData(), whole.constData())
        << "the log's text was made anew";
    log.Append(QStringLiteral("K"), kBlack);
    EXPECT_EQ(read->text(count - 1, count + 1), log.written.right(2));
    EXPECT_EQ(read->characterCount(), count + 1);
}

// A change of the box's document, which returns the text it leaves given the log's text
// before it.
struct ChangeCase {
    const char* name;
    QString (*change)(Shell::LogBox* box, const QString& before);
};

const ChangeCase kChangeCases[] = {
    {"cleared",
     [](Shell::LogBox* box, const QString&) {
         box->clear();
         return QString();
     }},
    {"cleared_and_answered",
     [](Shell::LogBox* box, const QString&) {
         box->clear();
         Shell::AppendLogged(box, QStringLiteral("K M"), kBlack);
         return QStringLiteral("K M");
     }},
    {"set_as_plain_text",
     [](Shell::LogBox* box, const QString&) {
         box->setPlainText(QStringLiteral("AB CD"));
         return QStringLiteral("AB CD");
     }},
    {"typed_into_its_first_line",
     [](Shell::LogBox* box, const QString& before) {
         QTextCursor cursor(box->document());
         cursor.setPosition(5);
         cursor.insertText(QStringLiteral("XY"));
         return QString(before).insert(5, QStringLiteral("XY"));
     }},
    {"cut_across_the_first_wrap",
     [](Shell::LogBox* box, const QString& before) {
         // Two characters before the first wrap break, the break and two after it.
         const int wrap = box->document()->firstBlock().next().position() - 1;
         QTextCursor cursor(box->document());
         cursor.setPosition(wrap - 2);
         cursor.setPosition(wrap + 3, QTextCursor::KeepAnchor);
         cursor.removeSelectedText();
         return QString(before).remove(wrap - 2, 4);
     }},
    {"recoloured",
     [](Shell::LogBox* box, const QString& before) {
         QTextCursor cursor(box->document());
         cursor.select(QTextCursor::Document);
         QTextCharFormat blue;
         blue.setForeground(kBlue);
         cursor.mergeCharFormat(blue);
         return before;
     }},
    {"narrowed",
     [](Shell::LogBox* box, const QString& before) {
         box->resize(220, 200);
         return before;
     }},
    {"appended_in_listen_mode",
     [](Shell::LogBox* box, const QString& before) {
         Shell::AppendColoured(box, QStringLiteral("E "), kGreen);
         return before + QStringLiteral("E ");
     }},
};

class KeptText : public ::testing::TestWithParam<ChangeCase> {};

// After the change the log reads as the text it leaves, line by line as the box shows it,
// and an answer after it reads on.
TEST_P(KeptText, FollowsTheChange) {
    Log log;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log.Box()));
    log.Answer(kShortLog);
    ASSERT_GT(log.Box()->document()->blockCount(), 3) << "the log should wrap into paragraphs";
    const QString after = GetParam().change(log.Box(), log.written);
    QAccessibleTextInterface* read = log.Read();
    EXPECT_EQ(read->characterCount(), after.size());
    EXPECT_EQ(log.Value()->text(QAccessible::Value), after);
    EXPECT_EQ(log.LinesRead(), TestCommon::ShownLines(log.Box()->document()));
    log.written = after;
    log.Append(QStringLiteral("R"), kRed);
    EXPECT_EQ(log.Value()->text(QAccessible::Value), log.written);
    EXPECT_EQ(read->text(read->characterCount() - 2, read->characterCount()), log.written.right(2));
}

INSTANTIATE_TEST_SUITE_P(, KeptText, ::testing::ValuesIn(kChangeCases), TestCommon::ByName());

} // namespace
