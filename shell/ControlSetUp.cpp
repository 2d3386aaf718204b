// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlSetUp.h"

#include "Fonts.h"
#include "Palette.h"
#include "ProgramInfo.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <random>

namespace Shell {

namespace {

constexpr QSize kClientSize{1003, 561}; // px, both main windows

// The font a form's "face" property names: "Sans 10.8", "Mono 16.2 bold".
QFont FaceFont(const QString& face) {
    static const QMap<QString, Face> kFaces{{QStringLiteral("Sans"), Face::Sans},
                                            {QStringLiteral("Mono"), Face::Mono},
                                            {QStringLiteral("Serif"), Face::Serif}};
    const QStringList words = face.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return MakeFont(kFaces.value(words.value(0), Face::Sans), words.value(1).toDouble(),
                    words.value(2) == QLatin1String("bold"));
}

// The size a button's text takes in its font, with the style's margins around it but
// without the least width the style gives every button with a text.
QSize TextNeed(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    if (button->autoDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
}

} // namespace

void SetUpFormControls(QWidget* form) {
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QVariant face = control->property("face");
        if (face.isValid()) {
            control->setFont(FaceFont(face.toString()));
        }
    }
    for (QWidget* control : controls) {
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->resize(TextNeed(button));
        } else if (auto* label = qobject_cast<QLabel*>(control);
                   label && !label->text().isEmpty()) {
            label->adjustSize();
        } else if (qobject_cast<QCheckBox*>(control)) {
            control->adjustSize();
        }
    }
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
