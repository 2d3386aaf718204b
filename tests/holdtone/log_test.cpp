// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting and copying in the answer log while answers go on.

#include "Window.h"

#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace HoldtoneTest {
namespace {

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

} // namespace
} // namespace HoldtoneTest
