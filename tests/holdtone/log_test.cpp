// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting and copying in the answer log while answers go on.

#include "Cases.h"
#include "Window.h"

#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace HoldtoneTest {
namespace {

using TestCommon::PrintTo;

// Text selected (and copied) in the log stays the selection: answers appended after it
// are not selected with it.
TEST_F(Window, AnswersAfterASelectionAreNotSelected) {
    mainForm& w = *form;
    StartWith("KM", 5);
    for (int group = 0; group < 3; ++group) {
        Type(w.rndString);
    }
    w.ctrRichTextBox->selectAll();
    w.ctrRichTextBox->copy();
    const QString selected = w.ctrRichTextBox->textCursor().selectedText();
    ASSERT_FALSE(selected.isEmpty());
    for (int group = 0; group < 3; ++group) {
        Type(w.rndString);
    }
    EXPECT_EQ(w.ctrRichTextBox->textCursor().selectedText().remove(QChar::ParagraphSeparator),
              QString(selected).remove(QChar::ParagraphSeparator));
}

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
// what is selected in the log.
TEST_P(CopyKey, InTheAnswerBoxCopiesTheLogSelection) {
    mainForm& w = *form;
    StartWith("KM", 5);
    for (int group = 0; group < 3; ++group) {
        QString typed = w.rndString;
        typed[0] = typed[0] == QChar('K') ? QChar('M') : QChar('K');
        Type(typed);
    }
    QTextEdit* box = GetParam().box(w);
    ASSERT_FALSE(box->toPlainText().isEmpty());
    box->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    w.inTextBox->setFocus();
    QTest::keyClick(w.inTextBox, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box->textCursor().selection().toPlainText());
}

INSTANTIATE_TEST_SUITE_P(, CopyKey, ::testing::ValuesIn(kCopyCases), TestCommon::ByName());

} // namespace
} // namespace HoldtoneTest
