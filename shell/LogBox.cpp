// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogBox.h"

#include "LogText.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>

namespace Shell {

namespace {

// What a screen reader reads of a log box: the written text, its lines those the box
// shows (one paragraph each), positions in the written text throughout.
class LogAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role stays EditableText even when the box is read-only; state() tells the two apart.
    explicit LogAccessible(LogBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // QAccessible finds the text methods only through this call. The cast matters because the
        // result is a bare pointer: with two bases, the text interface need not start at the
        // address of this.
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        state.readOnly = Box()->isReadOnly();
        state.editable = !Box()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text type) const override {
        // The value of the box is its whole written text; name, description and the rest come from
        // the widget.
        return type == QAccessible::Value ? Written().Text() : QAccessibleWidget::text(type);
    }

    // Text

    QString text(int start, int end) const override {
        return Written().Text().mid(start, end - start);
    }

    int characterCount() const override { return static_cast<int>(Written().Text().size()); }

    int cursorPosition() const override {
        // The two document positions around a wrap break give the same offset. With "abcdef" shown
        // as "abc" and "def", the caret at 3 or at 4 reads as 3.
        return Written().WrittenOffset(Box()->textCursor().position());
    }

    void setCursorPosition(int offset) override {
        // textCursor() returns a copy, so the box moves its caret only once setTextCursor() hands
        // the copy back. Moving without KeepAnchor also drops any selection.
        QTextCursor cursor = Box()->textCursor();
        cursor.setPosition(Position(offset));
        Box()->setTextCursor(cursor);
    }

    // A text cursor holds a single selection, so the count is 0 or 1 and the only valid index is
    // 0.
    int selectionCount() const override { return Box()->textCursor().hasSelection() ? 1 : 0; }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor cursor = Box()->textCursor();
        if (index == 0 && cursor.hasSelection()) {
            *start = Written().WrittenOffset(cursor.selectionStart());
            *end = Written().WrittenOffset(cursor.selectionEnd());
        }
    }

    void setSelection(int index, int start, int end) override {
        if (index != 0) {
            return;
        }
        QTextCursor cursor = Box()->textCursor();
        // The anchor goes to start and the caret to end, so the caret is left at end even when
        // that lies before start.
        cursor.setPosition(Position(start));
        cursor.setPosition(Position(end), QTextCursor::KeepAnchor);
        Box()->setTextCursor(cursor);
    }

    // There is no second selection to add: the new one replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }

    // Only the selection goes; the text and the caret's position stay as they are.
    void removeSelection(int index) override {
        if (index != 0) {
            return;
        }
        QTextCursor cursor = Box()->textCursor();
        cursor.clearSelection();
        Box()->setTextCursor(cursor);
    }

    // A shown line is a paragraph of the document (the last one may still wrap while
    // laid out anew): read by lines, a log gives the lines the box shows.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        }
        // Position() puts an offset at a wrap on the next line. With "abcdef" wrapped after "abc",
        // offset 3 becomes document position 4, in the block "def"; its ends, 4 and 7, are carried
        // back to 3 and 6.
        const QTextBlock block = Log()->findBlock(Position(offset));
        const QTextLayout* layout = block.layout();
        const int inBlock = Position(offset) - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
        // A layout counts from the start of its block, so the block's position is added to get a
        // document position.
        const int first = block.position() + (line.isValid() ? line.textStart() : 0);
        // Without a laid-out line the whole block is taken, less the paragraph separator that
        // length() counts.
        const int last =
            line.isValid() ? first + line.textLength() : block.position() + block.length() - 1;
        *start = Written().WrittenOffset(first);
        *end = Written().WrittenOffset(last);
        return text(*start, *end);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        }
        int lineStart = 0;
        int lineEnd = 0;
        textAtOffset(offset, type, &lineStart, &lineEnd);
        // The first line has none before it: the answer is an empty range at 0.
        if (lineStart == 0) {
            *start = *end = 0;
            return {};
        }
        // One character before the line's start is on the line before, be it the last character
        // ahead of a wrap or a written line end.
        return textAtOffset(lineStart - 1, type, start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        }
        int lineStart = 0;
        int lineEnd = 0;
        textAtOffset(offset, type, &lineStart, &lineEnd);
        // The last line has none after it: the answer is an empty range at the end of the text.
        if (lineEnd >= characterCount()) {
            *start = *end = characterCount();
            return {};
        }
        return textAtOffset(lineEnd, type, start, end);
    }

    QRect characterRect(int offset) const override {
        const int position = Position(offset);
        const QTextBlock block = Log()->findBlock(position);
        const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        if (!layout) {
            return {};
        }
        const int inBlock = position - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        // A block not laid out yet has no line to measure.
        if (!line.isValid()) {
            return {};
        }
        // At the end of a block there is no character, so the rectangle has no width but keeps the
        // line's height.
        const QString character = block.text().mid(inBlock, 1);
        const QFontMetricsF metrics(Format(position).font());
        // Layout positions are in document coordinates. Taking off the scroll offset gives
        // viewport coordinates, which mapToGlobal() then turns into screen ones.
        const QPointF corner =
            layout->position() + QPointF(line.cursorToX(inBlock), line.y()) - Scrolled();
        const QRectF shown(corner, QSizeF(metrics.horizontalAdvance(character), line.height()));
        return QRect(Box()->viewport()->mapToGlobal(shown.topLeft().toPoint()),
                     shown.size().toSize());
    }

    int offsetAtPoint(const QPoint& point) const override {
        // The way back from characterRect(): screen to viewport, then the scroll offset added to
        // reach the document.
        const QPointF inDocument = Box()->viewport()->mapFromGlobal(point) + Scrolled();
        // ExactHit gives -1 for a point that is not on text, and that is passed on instead of the
        // nearest character.
        const int position = Log()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
        return position < 0 ? -1 : Written().WrittenOffset(position);
    }

    void scrollToSubstring(int start, int end) override {
        QTextCursor cursor(Log());
        cursor.setPosition(Position(start));
        // cursorRect() answers in viewport coordinates, so both rectangles compare directly with 0
        // and the viewport's height.
        const QRect first = Box()->cursorRect(cursor);
        cursor.setPosition(Position(end));
        const QRect last = Box()->cursorRect(cursor);
        QScrollBar* bar = Box()->verticalScrollBar();
        const int height = Box()->viewport()->height();
        if (last.bottom() > height) {
            bar->setValue(bar->value() + last.bottom() - height);
        }
        if (first.top() < 0 || first.top() > height) {
            bar->setValue(bar->value() + first.top());
        }
    }

    // Colour and font of the run of like text at offset, as Qt's own text boxes tell
    // them; the run ends at a shown line's end.
    QString attributes(int offset, int* start, int* end) const override {
        const int count = characterCount();
        // -2 stands for the caret. It is resolved first because the caret may be at the end of the
        // text, which the next step moves back.
        if (offset == -2) {
            offset = cursorPosition();
        }
        // No character follows the end, so the last one is described: with 10 characters, -1 and
        // 10 both become 9. In an empty log this leaves -1, which the next check turns away.
        if (offset == -1 || offset == count) {
            offset = count - 1;
        }
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        const int position = Position(offset);
        const QTextBlock block = Log()->findBlock(position);
        // The whole block is the range unless a fragment holds the position; none does in an empty
        // block or on a paragraph separator.
        int first = block.position();
        int last = block.position() + block.length() - 1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.contains(position)) {
                first = fragment.position();
                last = fragment.position() + fragment.length();
                break;
            }
        }
        *start = Written().WrittenOffset(first);
        *end = Written().WrittenOffset(last);
        const QTextCharFormat format = Format(position);
        const QFont font = format.font();
        QString result = QStringLiteral("font-family:\"%1\";").arg(font.family());
        // pointSize() is -1 for a font sized in pixels; the size is then left out.
        if (font.pointSize() > 0) {
            result += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
        }
        result += QStringLiteral("font-weight:%1;")
                      .arg(font.weight() > QFont::Normal ? QStringLiteral("bold")
                                                         : QStringLiteral("normal"));
        // Text without a colour of its own has no solid brush, so no colour is reported for it.
        if (format.foreground().style() == Qt::SolidPattern) {
            const QColor colour = format.foreground().color();
            result += QStringLiteral("color:rgb(%1,%2,%3);")
                          .arg(colour.red())
                          .arg(colour.green())
                          .arg(colour.blue());
        }
        return result;
    }

private:
    // The cast holds because the constructor accepts only a LogBox.
    LogBox* Box() const { return static_cast<LogBox*>(widget()); }
    QTextDocument* Log() const { return Box()->document(); }
    const LogText& Written() const { return LogText::Of(Log()); }
    int Position(int offset) const {
        // A document's characterCount() includes its final paragraph separator, so the last valid
        // cursor position is one less: 0 in an empty document. Offsets come from outside the
        // program and may be out of range, which a cursor would refuse.
        return std::clamp(Written().DocumentPosition(offset), 0, Log()->characterCount() - 1);
    }
    QPointF Scrolled() const {
        return {static_cast<qreal>(Box()->horizontalScrollBar()->value()),
                static_cast<qreal>(Box()->verticalScrollBar()->value())};
    }
    // The format of the character at position: the box's own where the text has none.
    QTextCharFormat Format(int position) const {
        QTextCursor cursor(Log());
        // charFormat() describes the character before the cursor, so the cursor goes one past
        // position, though never beyond the document's last position.
        cursor.setPosition(std::min(position + 1, Log()->characterCount() - 1));
        QTextCharFormat format;
        // The default font goes in first so that merge() lets the text's own properties override
        // it.
        format.setFont(Log()->defaultFont());
        format.merge(cursor.charFormat());
        return format;
    }
};

// Null leaves the object to other factories. An interface returned here belongs to QAccessible.
QAccessibleInterface* LogAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(LogBox::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new LogAccessible(static_cast<LogBox*>(object));
    }
    return nullptr;
}

} // namespace

LogBox::LogBox(QWidget* parent) : QTextEdit(parent) {
    // A static local is initialised once, so the factory is installed with the first box and not
    // again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(&LogAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    LogText::Of(document()); // kept from the first answer on
}

QMimeData* LogBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const QTextCursor selected = textCursor();
    if (!selected.hasSelection()) {
        // With nothing selected the caller still gets an object to own, only without data.
        return data;
    }
    // The breaks are taken out of a scratch copy, so that the log keeps its own.
    QTextDocument written;
    QTextCursor(&written).insertFragment(selected.selection());
    Rejoin(&written);
    data->setHtml(written.toHtml());
    const LogText& text = LogText::Of(document());
    // The plain text is cut from the kept text, not from the scratch copy. Selecting document
    // positions 2 to 5 of "abc" and "def" gives offsets 2 to 4, which is "cd" without a break.
    const int start = text.WrittenOffset(selected.selectionStart());
    const int end = text.WrittenOffset(selected.selectionEnd());
    data->setText(text.Text().mid(start, end - start));
    return data;
}

} // namespace Shell
