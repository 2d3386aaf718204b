// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures Backtone's windows as the desktop it runs under draws them (see Shots.h).

#include "Controls.h"
#include "ProgramInfo.h"
#include "Shots.h"
#include "mainForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

int main(int argc, char** argv) {
    return TestCommon::PictureWindows<mainForm>(
        argc, argv, Shell::BacktoneInfo().about,
        [](mainForm& form) {
            form.rndSrc.seed(20180101);
            form.restartProgram = [] {};
        },
        [](mainForm& form) {
            form.srcTextBox->setPlainText(QStringLiteral("ABC"));
            form.btnStartStop->click();
            TestCommon::TypeInto(form.inTextBox, QString(QChar(form.rndChar)));
            // A wrong answer: the answer box shows it in red and the log gains a red letter.
            TestCommon::TypeInto(form.inTextBox, QString(QChar(form.rndChar == 'E' ? 'T' : 'E')));
        });
}
