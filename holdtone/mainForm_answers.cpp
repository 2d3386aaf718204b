// SPDX-License-Identifier: GPL-3.0-or-later
// Answer checking: collecting typed keys, judging a group, the answer log and the error list.

#include "mainForm.h"

#include "Accessibility.h"
#include "AnswerLog.h"
#include "Controls.h"
#include "Exercise.h"
#include "Letters.h"
#include "Symbols.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

// Collects an answer key by key and scores it once the group is full. inTextBox_KeyPress counts
// nSymb down for each accepted symbol; at zero CompString compares inSmb with rndString and has
// RandomChar draw and play the next group, so the key that completes a group also waits out the
// pause. flgKey 0 leaves the finished answer in the box until the next key clears it.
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
    smbTx = Shell::UpperCaseLatin(k);
    if (!Shell::IsSymbol(smbTx)) {
        return;
    }
    nSymb = nSymb - 1;
    inSmb += smbTx;
    if (nSymb == 0) {
        nSymb = grSymb;
        CompString();
        inSmb.clear();
        Shell::AppendUnbroken(ctrRichTextBox, " ", Shell::NearBlack);
        flgKey = 0;
    }
}

// Compares position by position: for a played KMR answered KNR, the total rises by 3 and the
// errors by 1, a red N is logged and M, the symbol played, goes to the error list. RandomChar
// comes last because it overwrites rndString.
void mainForm::CompString() {
    const int g = grSymb;
    totalSymb = totalSymb + g;
    Shell::ShowText(total, QString::number(totalSymb));
    Shell::LogVerdict(ctrRichTextBox, Shell::Verdict(inSmb, rndString));
    if (inSmb == rndString) {
        Shell::AppendUnbroken(ctrRichTextBox, rndString, Shell::Black);
        RandomChar();
        return;
    }
    for (int i = 0; i < g; ++i) {
        cmpChar = inSmb.mid(i, 1);
        cmpErr = rndString.mid(i, 1);
        Shell::AppendUnbroken(ctrRichTextBox, cmpChar,
                              cmpChar != cmpErr ? Shell::Red : Shell::Black);
        if (cmpChar != cmpErr) {
            errorsSymb = errorsSymb + 1;
            Shell::ShowText(errors, QString::number(errorsSymb));
            ErrBox();
        }
    }
    RandomChar();
}

void mainForm::ErrBox() {
    Shell::AddErrors(errRichTextBox, cmpErr);
}

void mainForm::btnCopy_Click() {
    Shell::CopyErrors(*this);
}

void mainForm::btnMove_Click() {
    Shell::MoveErrors(*this);
}
