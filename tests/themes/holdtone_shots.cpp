// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures Holdtone's windows as the desktop it runs under draws them (see Shots.h).

#include "Controls.h"
#include "ProgramInfo.h"
#include "Shots.h"
#include "mainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Gives the shared picture routine its two steps for mainForm: a fixed seed and a Sleep that
// returns at once, then an exercise answered right, answered wrong, and left one letter into a
// third answer.
int main(int argc, char** argv) {
    return TestCommon::PictureWindows<mainForm>(
        argc, argv, Shell::HoldtoneInfo().about,
        [](mainForm& form) {
            form.rndChar.seed(12345);
            form.Sleep = [](int) {};
        },
        [](mainForm& form) {
            form.srcTextBox->setPlainText(QStringLiteral("ABCDEFGH"));
            form.grComboBox->setCurrentIndex(3);
            form.btnStartStop->click();
            TestCommon::TypeInto(form.inTextBox, form.rndString);
            QString wrong = form.rndString;
            // Changes one character, and A becomes B, so the answer is wrong whatever was drawn.
            wrong[1] = wrong[1] == QChar('A') ? QChar('B') : QChar('A');
            TestCommon::TypeInto(form.inTextBox, wrong);
            TestCommon::TypeInto(form.inTextBox, form.rndString.left(1));
        });
}
