// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The box that shows an answer log. Its document holds a paragraph break wherever a line
// wraps (AnswerLog.h); wherever text leaves the box (copied, dragged, read by a screen
// reader) it is the text as written, without those breaks, kept beside the document
// (LogText.h).

#include <QTextEdit>

class QMimeData;

namespace Shell {

class LogBox final : public QTextEdit {
    Q_OBJECT

public:
    explicit LogBox(QWidget* parent = nullptr);

protected:
    // The selection as written: plain text without the wrap breaks, and rich text whose
    // paragraphs are those of the written text.
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace Shell
