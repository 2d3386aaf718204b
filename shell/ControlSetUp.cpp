// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlSetUp.h"

#include "Controls.h"
#include "Fonts.h"
#include "Palette.h"
#include "ProgramInfo.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <random>

namespace Shell {

namespace {

// Gives labels, buttons, read-only boxes and the main window one common look and behaviour. The
// helpers apply font and text before they measure a control, because its size follows from both.
// SetUpAboutLabel builds on SetUpLabel and then overrides its size and name, and SetUpFrame fixes
// the window's size before it calls Centre, which reads it.
constexpr QSize kClientSize{1003, 561}; // px, both main windows
constexpr double kButtonPoints = 10.2;  // pt, every button's caption

} // namespace

void SetUpLabel(QLabel* label, const QString& text, int x, int y, const QFont& font) {
    label->setFont(font);
    label->setText(text);
    // ShowText renews the name with the caption only while the two match, so the name must start
    // as the trimmed text.
    label->setAccessibleName(text.trimmed());
    label->adjustSize();
    label->move(x, y);
}

void SetUpButton(QPushButton* button, const QString& text, const QRect& place,
                 const QColor& colour) {
    button->setFont(MakeFont(Face::Sans, kButtonPoints));
    button->setText(text);
    SetTextColour(button, colour, false);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true);
    // Comes after font and caption, which decide the hint. The larger value wins in each
    // direction: a hint of 95x23 in a place of 80x25 gives 95x25.
    button->setGeometry(QRect(place.topLeft(), button->sizeHint().expandedTo(place.size())));
}

void SetUpRichTextBox(QTextEdit* box, const QRect& place, const QFont& font) {
    box->setGeometry(place);
    box->setFont(font);
    box->setFrameShape(QFrame::NoFrame);
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setEnabled(false);
}

void SetUpAboutLabel(ClickLabel* label, const QRect& place, const QFont& font,
                     const QString& accessibleName) {
    SetUpLabel(label, QStringLiteral("?"), place.x(), place.y(), font);
    // SetUpLabel has just shrunk the label to its "?", so the clickable area can only be widened
    // after that call.
    label->resize(label->size().expandedTo(place.size()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(accessibleName);
}

void SetUpFrame(QWidget* window, const ProgramInfo& info) {
    // Changing the flags hides a window that is already visible, so this has to run before the
    // window is shown.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, ControlDark);
    colours.setColor(QPalette::WindowText, Black);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    window->setFixedSize(kClientSize);
    // The program's icon is decoded once: a window of a prepared application shows the
    // application's icon.
    if (QGuiApplication::windowIcon().isNull()) {
        window->setWindowIcon(ProgramIcon(info));
    }
    window->setWindowTitle(info.title);
    window->setAccessibleName(info.displayName);
    Centre(window);
}

void Centre(QWidget* w) {
    if (const QScreen* where = w->screen()) {
        // With 1920x1040 px available from (0, 0), a 1003x561 window moves to (959 - 501, 519 -
        // 280) = (458, 239).
        w->move(where->availableGeometry().center() - w->rect().center());
    }
}

unsigned ClockSeed() {
    // The value comes from std::random_device; no clock is read.
    return std::random_device{}();
}

} // namespace Shell
