// SPDX-License-Identifier: GPL-3.0-or-later
// The log box: lines broken into paragraphs where they wrap, and the text that leaves the
// box (copied, read by a screen reader, read line by line) is the text as appended.

#include "AnswerLog.h"
#include "Cases.h"
#include "Fonts.h"
#include "LogBox.h"
#include "LogLines.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

#include "QtPrinters.h"

namespace {

using TestCommon::PrintTo;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// One piece of text appended, and its colour.
struct Piece {
    QString text;
    QColor colour;
};

struct LogCase {
    const char* name;
    bool wholeGroups; // appended as AppendUnbroken does
    QList<Piece> (*pieces)();
};

// Answers in a row, every seventh after a wrong one, as the echo trainer writes them:
// runs of right answers with no blank, a wrong one opening with a blank.
QList<Piece> EchoAnswers() {
    QList<Piece> pieces;
    for (int i = 1; i <= 300; ++i) {
        if (i % 7 == 0) {
            pieces << Piece{QStringLiteral(" T"), kRed} << Piece{QStringLiteral("E "), kGreen};
        } else {
            pieces << Piece{QStringLiteral("E"), kBlack};
        }
    }
    return pieces;
}

// One answer after another with no blank at all: words longer than a line.
QList<Piece> OneLongRun() {
    return QList<Piece>(400, Piece{QStringLiteral("E"), kBlack});
}

// Groups of five with signs the line breaking would split at, each closed by a blank.
QList<Piece> Groups() {
    QList<Piece> pieces;
    for (int i = 0; i < 80; ++i) {
        pieces << Piece{QStringLiteral("AB/C"), kBlack}
               << Piece{QStringLiteral("="), i % 3 == 0 ? kRed : kBlack}
               << Piece{QStringLiteral(" "), kBlack};
    }
    return pieces;
}

const LogCase kLogCases[] = {
    {"echo_answers", false, &EchoAnswers},
    {"one_long_run", false, &OneLongRun},
    {"groups_kept_whole", true, &Groups},
};

class WrittenLog : public ::testing::TestWithParam<LogCase> {
protected:
    void SetUp() override {
        box = std::make_unique<Shell::LogBox>();
        box->setGeometry(40, 40, 300, 200);
        box->setFont(Shell::MakeFont(Shell::Face::Mono, 16.2, true));
        box->setReadOnly(true);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        for (const Piece& piece : GetParam().pieces()) {
            if (GetParam().wholeGroups) {
                Shell::AppendUnbroken(box.get(), piece.text, piece.colour);
            } else {
                Shell::AppendLogged(box.get(), piece.text, piece.colour);
            }
            written += piece.text;
            colours += QList<QColor>(piece.text.size(), piece.colour);
        }
        ASSERT_GT(box->document()->blockCount(), 3) << "the log should wrap into paragraphs";
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box.get());
        ASSERT_TRUE(iface && iface->textInterface());
        read = iface->textInterface();
        value = iface;
    }

    // Selects from offset start to end of the written text, as a screen reader does.
    QString CopyOf(int start, int end) {
        read->setSelection(0, start, end);
        box->copy();
        return QApplication::clipboard()->text();
    }

    std::unique_ptr<Shell::LogBox> box;
    QString written;       // every piece, in order
    QList<QColor> colours; // of each character of written
    QAccessibleTextInterface* read = nullptr;
    QAccessibleInterface* value = nullptr;
};

TEST_P(WrittenLog, ScreenReaderReadsTheTextAsAppended) {
    EXPECT_EQ(read->characterCount(), written.size());
    EXPECT_EQ(read->text(0, read->characterCount()), written);
    EXPECT_EQ(value->text(QAccessible::Value), written);
}

TEST_P(WrittenLog, CopiedTextIsTheTextAsAppended) {
    box->selectAll();
    box->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), written);
    QTextDocument rich;
    rich.setHtml(copied->html());
    EXPECT_EQ(rich.toPlainText(), written) << "the rich copy holds a line end";
}

// Pieces of the text that cross one or more wraps, selected by offsets in the text.
TEST_P(WrittenLog, ASelectionAcrossLinesIsTheTextBetween) {
    const int lineLength = TestCommon::ShownLines(box->document()).first().size();
    const struct {
        int start;
        int end;
    } ranges[] = {{1, lineLength + 1},
                  {lineLength - 1, lineLength},
                  {lineLength, 3 * lineLength + 2},
                  {0, static_cast<int>(written.size())}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << range.start << " to " << range.end);
        EXPECT_EQ(CopyOf(range.start, range.end),
                  written.mid(range.start, range.end - range.start));
        int start = -1;
        int end = -1;
        read->selection(0, &start, &end);
        EXPECT_EQ(start, range.start);
        EXPECT_EQ(end, range.end);
    }
}

// Read line by line from the start, the log gives the lines it shows, and nothing
// between them.
TEST_P(WrittenLog, LinesReadAreTheLinesShown) {
    const QStringList shown = TestCommon::ShownLines(box->document());
    QStringList lines;
    int start = 0;
    int end = 0;
    lines << read->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    while (end < read->characterCount() && lines.size() <= shown.size()) {
        lines << read->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
    }
    EXPECT_EQ(lines, shown);
    const int last = static_cast<int>(written.size()) - 1;
    EXPECT_EQ(read->textBeforeOffset(last, QAccessible::LineBoundary, &start, &end),
              shown.value(shown.size() - 2));
}

// Each character's box, where a screen reader's pointer review looks, leads back to the
// character: on the first line, across the wraps and on the last line.
TEST_P(WrittenLog, ACharactersBoxPointsBackToIt) {
    for (int offset = 0; offset < written.size(); offset += 7) {
        const QRect box = read->characterRect(offset);
        ASSERT_TRUE(box.isValid()) << "offset " << offset;
        if (written.at(offset) != QChar(' ')) {
            EXPECT_EQ(read->offsetAtPoint(box.center()), offset);
        }
    }
}

// Colours are told for the run of text at an offset, the run's ends in the text's own
// offsets.
TEST_P(WrittenLog, AttributesTellTheColourOfTheRun) {
    for (int offset = 0; offset < written.size(); ++offset) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        int start = -1;
        int end = -1;
        const QString attributes = read->attributes(offset, &start, &end);
        const QColor colour = colours.at(offset);
        EXPECT_TRUE(attributes.contains(QStringLiteral("color:rgb(%1,%2,%3);")
                                            .arg(colour.red())
                                            .arg(colour.green())
                                            .arg(colour.blue())))
            << attributes.toStdString();
        ASSERT_LE(start, offset);
        ASSERT_GT(end, offset);
        for (int i = start; i < end; ++i) {
            ASSERT_EQ(colours.at(i), colour) << "the run reaches " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, WrittenLog, ::testing::ValuesIn(kLogCases), TestCommon::ByName());

} // namespace
