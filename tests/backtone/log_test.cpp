// SPDX-License-Identifier: GPL-3.0-or-later
// The answer log over a long exercise: each line it shows is a paragraph of its own, so an
// answer lays out one line however long the log, the lines are those of the log's text as
// one wrapped paragraph, and what is copied or read out is the log as written. Copying
// from the logs while the answer box has the focus.

#include "Harness.h"
#include "LogLines.h"

#include <QAccessible>

#include <QClipboard>
#include <QScrollBar>
#include <QTextDocumentFragment>

namespace BacktoneTest {
namespace {

using TestCommon::PrintTo;

struct LongLogCase {
    const char* name;
    QString set;
    int wrongEvery; // every so many answers start with a wrong key; 0: none
    int answers;
};

const LongLogCase kLongLogCases[] = {
    {"all_right", "E", 0, 600},
    {"every_third_wrong", "E", 3, 300},
    {"signs_every_second_wrong", "KM/R5=", 2, 300},
};

class LongLog : public Window, public ::testing::WithParamInterface<LongLogCase> {
protected:
    // Answers as the row says; the log as it should read: a wrong key opens a run of
    // wrong ones with a blank, the right key after wrong ones is followed by one.
    QString FillLog() {
        const LongLogCase& c = GetParam();
        StartWith(c.set);
        QString expected;
        for (int i = 1; i <= c.answers; ++i) {
            const QChar playing = QChar(Playing());
            const bool wrong = c.wrongEvery != 0 && i % c.wrongEvery == 0;
            if (wrong) {
                const QChar typed = QChar(Wrong());
                Type(typed);
                expected += QStringLiteral(" ") + typed;
            }
            Type(playing);
            expected += wrong ? QString(playing) + QStringLiteral(" ") : QString(playing);
        }
        return expected;
    }
};

TEST_P(LongLog, EachLineIsAParagraphShownAsInOne) {
    FillLog();
    ASSERT_GT(form->ctrRichTextBox->verticalScrollBar()->maximum(), 0)
        << "the log should outgrow the box";
    QTextDocument* log = form->ctrRichTextBox->document();
    const QStringList lines = TestCommon::ShownLines(log);
    EXPECT_EQ(log->blockCount(), lines.size()) << "a paragraph shows on more than one line";
    EXPECT_EQ(lines, TestCommon::OneParagraphLines(log));
}

TEST_P(LongLog, CopyAndScreenReaderGetTheLogAsWritten) {
    const QString expected = FillLog();
    form->ctrRichTextBox->selectAll();
    form->ctrRichTextBox->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form->ctrRichTextBox);
    ASSERT_TRUE(iface && iface->textInterface());
    QAccessibleTextInterface* read = iface->textInterface();
    EXPECT_EQ(read->text(0, read->characterCount()), expected);
}

INSTANTIATE_TEST_SUITE_P(, LongLog, ::testing::ValuesIn(kLongLogCases), TestCommon::ByName());

struct CopyCase {
    const char* name;
    QTextEdit* (*box)(mainForm& w);
};

const CopyCase kCopyCases[] = {
    {"answer_log", [](mainForm& w) -> QTextEdit* { return w.ctrRichTextBox; }},
    {"error_list", [](mainForm& w) -> QTextEdit* { return w.errRichTextBox; }},
};

class CopyKey : public Window, public ::testing::WithParamInterface<CopyCase> {};

// The mouse selects in a log and leaves the focus in the answer box: Ctrl+C there copies
// what is selected in the log, and is no answer.
TEST_P(CopyKey, InTheAnswerBoxCopiesTheLogSelection) {
    StartWith(QStringLiteral("KMR"));
    for (int i = 0; i < 3; ++i) {
        Type(QChar(Wrong()));
        Type(QChar(Playing()));
    }
    QTextEdit* box = GetParam().box(*form);
    ASSERT_FALSE(box->toPlainText().isEmpty());
    box->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const int total = form->totalSymb;
    form->inTextBox->setFocus();
    QTest::keyClick(form->inTextBox, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box->textCursor().selection().toPlainText());
    EXPECT_EQ(form->totalSymb, total);
}

INSTANTIATE_TEST_SUITE_P(, CopyKey, ::testing::ValuesIn(kCopyCases), TestCommon::ByName());

} // namespace
} // namespace BacktoneTest
