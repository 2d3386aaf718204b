// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a rich text box back as characters with the colour each is shown in.

#include <QChar>
#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <vector>

namespace TestCommon {

struct Shown {
    QChar c;
    QColor colour;
};

inline std::vector<Shown> ReadBack(const QTextEdit* box) {
    std::vector<Shown> shown;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QChar c : fragment.text()) {
                shown.push_back({c, fragment.charFormat().foreground().color()});
            }
        }
    }
    return shown;
}

} // namespace TestCommon
