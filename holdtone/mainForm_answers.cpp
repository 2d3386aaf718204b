// Answer checking: collecting typed keys, judging a group, the answer log and the error list.

#include "mainForm.h"

#include "Accessibility.h"
#include "Colours.h"
#include "Controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kLogText(0, 0, 1); // the answer log's own text colour

} // namespace

void mainForm::inTextBox_KeyPress(QChar k) {
    if (flgKey == 0) {
        inTextBox->clear();
        flgKey = 1;
    }
    if (!cbCheckBox->isChecked() && k == QChar(' ')) {
        nSymb = grSymb;
        inSmb.clear();
        inTextBox->clear();
        flgKey = 0;
        PlaySymbol();
    }
    smbTx = (k >= QChar('a') && k <= QChar('z')) ? QChar(k.unicode() - 'a' + 'A') : k;
    if (!validChar.contains(smbTx)) {
        return;
    }
    nSymb = nSymb - 1;
    inSmb += smbTx;
    if (nSymb == 0) {
        nSymb = grSymb;
        CompString();
        inSmb.clear();
        Shell::AppendColoured(ctrRichTextBox, " ", kLogText);
        flgKey = 0;
    }
}

void mainForm::CompString() {
    const int g = grSymb;
    totalSymb = totalSymb + g;
    ShowText(total, QString::number(totalSymb));
    Shell::NameByValue(total, "Total");
    Shell::LogVerdict(ctrRichTextBox, Shell::Verdict(inSmb, rndString));
    if (inSmb == rndString) {
        Shell::AppendColoured(ctrRichTextBox, rndString, kBlack);
        RandomChar();
        return;
    }
    for (int i = 0; i < g; ++i) {
        cmpChar = inSmb.mid(i, 1);
        cmpErr = rndString.mid(i, 1);
        Shell::AppendColoured(ctrRichTextBox, cmpChar, cmpChar != cmpErr ? kRed : kBlack);
        if (cmpChar != cmpErr) {
            errorsSymb = errorsSymb + 1;
            ShowText(errors, QString::number(errorsSymb));
            Shell::NameByValue(errors, "Errors");
            ErrBox();
        }
    }
    RandomChar();
}

void mainForm::ErrBox() {
    errRichTextBox->setPlainText(Shell::Normalise(errRichTextBox->toPlainText() + cmpErr));
}

void mainForm::btnCopy_Click() {
    srcTextBox->setPlainText(srcTextBox->toPlainText() + errRichTextBox->toPlainText());
    if (flgSS == 1) {
        inTextBox->setFocus(); // typing goes on; Space must not reach Stop
    }
}

void mainForm::btnMove_Click() {
    srcTextBox->setPlainText(errRichTextBox->toPlainText());
    errRichTextBox->clear();
    btnMove->setEnabled(false);
    btnCopy->setEnabled(false);
    if (flgSS == 1) {
        inTextBox->setFocus(); // typing goes on; Space must not reach Stop
    }
}
