// SPDX-License-Identifier: GPL-3.0-or-later
#include "abtForm.h"

#include "Appearance.h"
#include "ControlSetUp.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// Builds and runs the modal About box. ShowAbout makes the dialog, whose constructor lays out
// every control from the given AboutLook, then blocks in a nested event loop until the dialog
// closes. Ok ends it through accept, Escape is swallowed, and each showing centres it first.
constexpr int kLineHeight = 26; // px, one line of the About list

QStringList AboutLines(const Shell::AboutLook& look) {
    return {look.productLine,
            QString(),
            QStringLiteral("Holdtone and Backtone developers."),
            QString(),
            QStringLiteral("e-mail:  trainers@example.org"),
            QString(),
            QStringLiteral("January  2018")};
}

} // namespace

abtForm::abtForm(const Shell::AboutLook& look, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    InitializeComponent(look);
}

void abtForm::InitializeComponent(const Shell::AboutLook& look) {
    // The designed palette and style first: the dialog's own colours go on top of them.
    Shell::UseDesignedLooks(this);
    setupUi(this);
    Shell::SetUpFormControls(this);

    // A plain button on the dialog's coloured frame.
    btnOk->setPalette(Shell::DesignedPalette());
    connect(btnOk, &QPushButton::clicked, this, &abtForm::btnOk_Click);

    QPalette listColours = lbAbout->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        listColours.setColor(group, QPalette::Text, look.textColour);
    }
    lbAbout->setPalette(listColours);
    lbAbout->viewport()->setAttribute(Qt::WA_Hover, false);
    QStringList spoken;
    for (const QString& line : AboutLines(look)) {
        auto* item = new QListWidgetItem(line, lbAbout);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(300, kLineHeight));
        if (!line.isEmpty()) {
            spoken << line;
        }
    }
    // A screen reader reads a dialog's description when it opens: the lines, one
    // after the other, without the blank ones between them.
    setAccessibleDescription(spoken.join(QLatin1Char('\n')));

    pictureBox->setGeometry(look.logoRect);
    const QPixmap logo(look.logoResource);
    if (!logo.isNull()) {
        pictureBox->setPixmap(
            logo.scaled(look.logoRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    QPalette frame = palette();
    frame.setColor(QPalette::Window, look.background);
    setPalette(frame);
    setAutoFillBackground(true);
    btnOk->setFocus();
}

void abtForm::btnOk_Click() {
    accept();
}

// QDialog would reject the dialog on Escape; accepting the event here stops that and keeps it from
// the parent. Other keys go on to QDialog.
void abtForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void abtForm::showEvent(QShowEvent* event) {
    QScreen* where = parentWidget() ? parentWidget()->screen() : screen();
    if (where) {
        // On a 1920 x 1040 area at the origin, the centres (959, 519) and (292, 141) put the top
        // left corner at (667, 378).
        move(where->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

namespace Shell {

void ShowAbout(const AboutLook& look, QWidget* parent) {
    abtForm dialog(look, parent);
    dialog.exec();
}

} // namespace Shell
