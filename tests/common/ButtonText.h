// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How wide a button must be for a caption: what the caption measures in the button's font,
// with the style's margin, frame and default-button indicator around it; and a table row of
// a window's button, its size and a caption it shows.

#include "Cases.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStyle>
#include <gtest/gtest.h>
#include <vector>

namespace TestCommon {

inline int CaptionWidth(const QPushButton& button, const QString& caption) {
    const QStyle* style = button.style();
    return QFontMetrics(button.font()).horizontalAdvance(caption) +
           style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, &button);
}

template <class Form> struct ButtonCase {
    const char* name;
    QPushButton* (*button)(Form& w);
    const char* caption; // UTF-8
    QSize size;
};

// Both windows' buttons: Start (its size given, with either caption) and the training set's.
template <class Form> std::vector<ButtonCase<Form>> ButtonCases(QSize start) {
    return {
        {"Start", [](Form& w) { return w.btnStartStop; }, "Start", start},
        {"Stop", [](Form& w) { return w.btnStartStop; }, "Stop", start},
        {"Copy", [](Form& w) { return w.btnCopy; }, "↓ Copy ↓", QSize(85, 30)},
        {"Move", [](Form& w) { return w.btnMove; }, "↓ Move ↓", QSize(87, 30)},
        {"Default", [](Form& w) { return w.btnDefault; }, "Default", QSize(75, 30)},
        {"Clear", [](Form& w) { return w.btnClear; }, "Clear", QSize(75, 30)},
    };
}

// The button of c in w is its size, which holds c's caption in the button's font.
template <class Form> void ExpectSizeHoldingCaption(const ButtonCase<Form>& c, Form& w) {
    const QPushButton& button = *c.button(w);
    EXPECT_EQ(button.size(), c.size);
    EXPECT_LE(CaptionWidth(button, QString::fromUtf8(c.caption)), button.width());
}

} // namespace TestCommon
