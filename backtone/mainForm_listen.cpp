// SPDX-License-Identifier: GPL-3.0-or-later
// Listen mode: every symbol key is played and shown; leaving it restarts the program.

#include "mainForm.h"

#include "Controls.h"
#include "Fonts.h"
#include "Palette.h"
#include "Program.h"
#include "Symbols.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr int kDisplayKeys = 17; // keys shown before the next one clears the display

// Gives a picture box its picture the first time it is shown: decoding the pictures
// at start-up would slow the opening of the window, which shows training mode.
void LoadPicture(QLabel* picture, const QString& resource) {
    if (picture->pixmap().isNull()) {
        picture->setPixmap(QPixmap(resource));
    }
}

} // namespace

void mainForm::rbListen_Click() {
    timer1->stop();
    timer2->stop();
    QPalette look = palette();
    look.setColor(QPalette::Window, Shell::ListenBlue);
    look.setColor(QPalette::WindowText, Shell::ButtonFace);
    setPalette(look);
    LoadPicture(pbDin, QStringLiteral(":/backtone/pbDin.png"));
    LoadPicture(pictureBox, QStringLiteral(":/backtone/listen.jpg"));
    for (QWidget* shown :
         std::initializer_list<QWidget*>{pbDin, lblPKey, lblABC_1, lblABC_2, pictureBox}) {
        shown->show();
    }
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             lblAbout, panel, btnStartStop, lblRprtSound, lblTotal, total, lblErrors, errors,
             lblMin, lblT, lblSec, lblCT, timerComboBox}) {
        hidden->hide();
    }
    Shell::SetTextColour(ctrRichTextBox, Shell::Green);
    ctrRichTextBox->setFont(Shell::MakeFont(Shell::Face::Mono, 48.2, true));
    ctrRichTextBox->clear();
    inTextBox->setEnabled(true);
    // Focus first: a screen reader then announces the answer box rather than the
    // caret moving in it.
    inTextBox->setFocus();
    inTextBox->setText(QString());
}

void mainForm::ListenKey() {
    if (!Shell::IsSymbol(smbTx)) {
        inTextBox->setText(QString());
        inTextBox->setText(QStringLiteral(" "));
        return;
    }
    rndChar = smbTx.toLatin1();
    inSmb = QString(smbTx);
    // Heard before it is shown.
    Synthesise(rndChar);
    PlaySymbol();
    if (smbLsn == kDisplayKeys) {
        smbLsn = 0;
        ctrRichTextBox->clear();
    } else {
        smbLsn = smbLsn + 1;
    }
    Shell::AppendColoured(ctrRichTextBox, *inSmb + QStringLiteral(" "), Shell::Green);
    inTextBox->setFocus();
    inTextBox->setText(QString());
}

void mainForm::rbTest_Click() {
    // Only leaving listen mode restarts; in training mode a click would only lose
    // the learner's results. Listen mode is the one that hides the training-set panel.
    if (panel->isHidden()) {
        restartProgram();
    }
}

void mainForm::RestartProcess(const QByteArray& program) {
    const QString error = Shell::StartDetached(program, Shell::LaunchArguments().mid(1));
    if (error.isEmpty()) {
        QCoreApplication::quit();
        return;
    }
    // Quitting now would leave the learner with no window at all.
    std::fprintf(stderr,
                 "%s: cannot start a new instance of %s for training mode (%s); this one "
                 "stays open\n",
                 qPrintable(QCoreApplication::applicationName()), program.constData(),
                 qPrintable(error));
    // The click that asked for the restart checked rbTest; the picture shows which mode goes on.
    if (!pbDin->isHidden()) {
        rbListen->setChecked(true);
    }
    // Said in the window too: a learner started from the menu sees no standard error. Not
    // waited for, so the keys go on being played once it is closed.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::applicationName(),
        QStringLiteral("Training mode needs a new start of %1, which failed: %2. Listen mode "
                       "goes on.")
            .arg(QCoreApplication::applicationName(), error),
        QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this] { inTextBox->setFocus(); });
    box->open();
}
