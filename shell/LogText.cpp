// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <ranges>

namespace Shell {

bool StartsWrapped(const QTextBlock& block) {
    // The property reads false where it was not set, so such a paragraph counts as a written line
    // break.
    return block.blockFormat().boolProperty(kWrapped);
}

void Rejoin(QTextDocument* log) {
    QTextCursor cursor(log);
    cursor.beginEditBlock();
    for (QTextBlock block = log->lastBlock(); block.isValid(); block = block.previous()) {
        if (StartsWrapped(block)) {
            cursor.setPosition(block.position());
            // The break is the character just before the block's first.
            cursor.deletePreviousChar();
        }
    }
    cursor.endEditBlock();
}

const LogText& LogText::Of(QTextDocument* log) {
    const auto* kept = log->findChild<LogText*>(QString(), Qt::FindDirectChildrenOnly);
    return kept ? *kept : *new LogText(log);
}

LogText::LogText(QTextDocument* log) : QObject(log), log_(log) {
    log->documentLayout(); // a document tells of its changes once it has a layout
    connect(log, &QTextDocument::contentsChange, this, &LogText::Follow);
    ReadAll();
}

int LogText::WrittenOffset(int position) const {
    // The kth wrap break (from 0) is the character before document position
    // wraps_[k] + k + 1.
    const auto breaks = std::views::iota(qsizetype{0}, wraps_.size());
    const auto after = std::ranges::partition_point(
        breaks, [&](qsizetype k) { return wraps_[k] + k + 1 <= position; });
    return position - static_cast<int>(after - breaks.begin());
}

int LogText::DocumentPosition(int offset) const {
    const auto after = std::upper_bound(wraps_.cbegin(), wraps_.cend(), offset);
    return offset + static_cast<int>(after - wraps_.cbegin());
}

void LogText::Follow(int from, int removed, int added) {
    const int end = static_cast<int>(text_.size() + wraps_.size()); // before the change
    if (removed == 0 && added == 1 && WrapAt(from)) {
        const int start = WrittenOffset(from);
        wraps_.insert(std::lower_bound(wraps_.begin(), wraps_.end(), start), start);
        return;
    }
    // Only text added before the document's last paragraph break (which clearing puts in
    // anew) is taken as it comes.
    if (removed != 0 || from != end || from + added >= log_->characterCount()) {
        ReadAll();
        return;
    }
    QTextCursor cursor(log_);
    cursor.setPosition(from);
    cursor.setPosition(from + added, QTextCursor::KeepAnchor);
    const QString text = cursor.selectedText();
    if (text.contains(QChar::ParagraphSeparator)) {
        ReadAll(); // new paragraphs, which may take the wrap mark of the one they leave
        return;
    }
    text_ += text;
}

bool LogText::WrapAt(int position) const {
    const QTextBlock next = log_->findBlock(position + 1);
    return next.position() == position + 1 && next != log_->begin() && StartsWrapped(next);
}

void LogText::ReadAll() {
    text_.clear();
    wraps_.clear();
    for (QTextBlock block = log_->begin(); block.isValid(); block = block.next()) {
        if (block != log_->begin()) {
            if (StartsWrapped(block)) {
                wraps_.append(static_cast<int>(text_.size()));
            } else {
                text_ += QChar('\n');
            }
        }
        text_ += block.text();
    }
}

} // namespace Shell
