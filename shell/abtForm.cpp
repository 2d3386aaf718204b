// SPDX-License-Identifier: GPL-3.0-or-later
#include "abtForm.h"

#include "Appearance.h"
#include "Fonts.h"
#include "Palette.h"

#include <QKeyEvent>
#include <QLabel>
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
    btnOk = new QPushButton(this);
    // Made without a parent; panel1 takes it over further down and deletes it with itself.
    lbAbout = new QListWidget();
    panel1 = new QWidget(this);
    pictureBox = new QLabel();

    btnOk->setText(QStringLiteral("Ok"));
    btnOk->setFont(Shell::MakeFont(Shell::Face::Sans, 10.2));
    // A plain button on the dialog's coloured frame.
    btnOk->setPalette(Shell::DesignedPalette());
    btnOk->setCursor(Qt::PointingHandCursor);
    btnOk->setAccessibleName(QStringLiteral("Ok"));
    // The size hint wins when the font needs more room than 75 x 30.
    btnOk->setGeometry(QRect(QPoint(263, 240), btnOk->sizeHint().expandedTo(QSize(75, 30))));
    connect(btnOk, &QPushButton::clicked, this, &abtForm::btnOk_Click);

    lbAbout->setFont(Shell::MakeFont(Shell::Face::Serif, 13.8));
    QPalette listColours = lbAbout->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        listColours.setColor(group, QPalette::Base, Shell::Info);
        listColours.setColor(group, QPalette::Text, look.textColour);
    }
    lbAbout->setPalette(listColours);
    lbAbout->setFrameShape(QFrame::NoFrame);
    lbAbout->setSelectionMode(QAbstractItemView::NoSelection);
    lbAbout->setFocusPolicy(Qt::NoFocus);
    lbAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbAbout->viewport()->setAttribute(Qt::WA_Hover, false);
    lbAbout->setAccessibleName(QStringLiteral("About"));
    QStringList spoken;
    for (const QString& line : AboutLines(look)) {
        // Naming the list as parent appends the item and gives the list ownership.
        auto* item = new QListWidgetItem(line, lbAbout);
        // Enabled alone keeps the text ungreyed while leaving the line neither selectable nor
        // editable.
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(300, kLineHeight));
        if (!line.isEmpty()) {
            spoken << line;
        }
    }
    // A screen reader reads a dialog's description when it opens: the lines, one
    // after the other, without the blank ones between them.
    setAccessibleDescription(spoken.join(QLatin1Char('\n')));

    QPalette panelColours = panel1->palette();
    panelColours.setColor(QPalette::Window, Shell::Info);
    panel1->setPalette(panelColours);
    panel1->setAutoFillBackground(true);
    panel1->setGeometry(7, 7, 572, 222);
    panel1->setAccessibleName(QStringLiteral("Product and author"));
    lbAbout->setParent(panel1);
    pictureBox->setParent(panel1);
    // Seven lines of 26 px fill these 182 px exactly; with the scroll bars off, an eighth would be
    // out of sight.
    lbAbout->setGeometry(226, 13, 309, 182);

    pictureBox->setGeometry(look.logoRect);
    pictureBox->setAlignment(Qt::AlignCenter);
    pictureBox->setFocusPolicy(Qt::NoFocus);
    pictureBox->setAccessibleName(QStringLiteral("Logo"));
    const QPixmap logo(look.logoResource);
    if (!logo.isNull()) {
        // The logo keeps its proportions: a square one in a 168 x 206 rectangle becomes 168 x 168,
        // centred by the label's alignment.
        pictureBox->setPixmap(
            logo.scaled(look.logoRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    pictureBox->raise();

    // Children without a Window colour of their own inherit this one; panel1 set its own above, so
    // the colour shows only around it.
    QPalette frame = palette();
    frame.setColor(QPalette::Window, look.background);
    setPalette(frame);
    setAutoFillBackground(true);
    // Leaves 7 px of frame left of and above panel1, 6 px to its right and 54 px below for the
    // button.
    setFixedSize(585, 283);
    setModal(true);
    setWindowTitle(QStringLiteral("About"));
    panel1->raise();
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
