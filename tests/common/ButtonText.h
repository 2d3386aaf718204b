// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How wide a button must be for a caption: what the caption measures in the button's font,
// with the style's margin, frame and default-button indicator around it.

#include <QFontMetrics>
#include <QPushButton>
#include <QString>
#include <QStyle>

namespace TestCommon {

inline int CaptionWidth(const QPushButton& button, const QString& caption) {
    const QStyle* style = button.style();
    return QFontMetrics(button.font()).horizontalAdvance(caption) +
           style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, &button);
}

} // namespace TestCommon
