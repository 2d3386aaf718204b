// SPDX-License-Identifier: GPL-3.0-or-later
// Copying from the logs while the answer box has the focus.

#include "Harness.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTextDocumentFragment>

namespace BacktoneTest {
namespace {

struct CopyCase {
    const char* name;
    QTextEdit* mainForm::*box;
};

const CopyCase kCopyCases[] = {
    {"answer_log", &mainForm::ctrRichTextBox},
    {"error_list", &mainForm::errRichTextBox},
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
    QTextEdit* box = (*form).*GetParam().box;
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
