// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace Shell {

namespace {

constexpr int kDropDownHeight = 210; // px, a combo box's open list

// Keeps an editable box showing items only: see SetUpComboBox.
class ItemTextKeeper : public QObject {
public:
    explicit ItemTextKeeper(QComboBox* box)
        : QObject(box), box_(box), unselected_(box->currentText()) {
        box->installEventFilter(this);
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &ItemTextKeeper::Enter);
    }

    // Enter: the item the text names in full is taken, as leaving the box takes it;
    // other text gives way to the selection.
    void Enter() {
        const QString typed = box_->currentText();
        const int selected = box_->currentIndex();
        if (selected < 0 || box_->itemText(selected) != typed) {
            const int named = box_->findText(typed, MatchFlags());
            if (named >= 0) {
                box_->setCurrentIndex(named);
            }
        }
        PutBack();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ ||
            (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)) {
            return false;
        }
        // The box losing the focus while it is destroyed (the window closing) is a combo
        // box no more.
        if (qobject_cast<QComboBox*>(watched) == nullptr) {
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
            return false; // a list opens or another window is used: typing goes on
        }
        if (event->type() == QEvent::FocusIn) {
            if (box_->currentIndex() < 0) {
                unselected_ = box_->currentText();
            }
            return false;
        }
        // The box handles its leaving first (it selects an item whose text was typed
        // in full); what it then shows must be the selection.
        box_->removeEventFilter(this);
        QCoreApplication::sendEvent(box_, event);
        box_->installEventFilter(this);
        PutBack();
        return true;
    }

private:
    // How the box itself matches typed text to an item when it is left.
    Qt::MatchFlags MatchFlags() const {
        const QCompleter* completer = box_->completer();
        if (completer && completer->caseSensitivity() == Qt::CaseInsensitive) {
            return Qt::MatchFixedString;
        }
        return Qt::MatchFixedString | Qt::MatchCaseSensitive;
    }

    void PutBack() {
        const int selected = box_->currentIndex();
        const QString shown = selected >= 0 ? box_->itemText(selected) : unselected_;
        if (box_->currentText() != shown) {
            box_->setEditText(shown);
        }
    }

    QComboBox* box_;
    QString unselected_; // shown while no item is selected
};

// The list of suggestions under a box. Qt's list eats Enter when no suggestion is
// highlighted, and, on X11, the click that closes it; here Enter counts as Enter in the
// box, and the click goes on to what was clicked.
class SuggestionList : public QObject {
public:
    SuggestionList(QAbstractItemView* list, ItemTextKeeper* keeper)
        : QObject(list), list_(list), keeper_(keeper) {
        // Qt would replay the click by itself on some platforms: here it is replayed
        // everywhere, once.
        list->setAttribute(Qt::WA_NoMouseReplay);
        list->installEventFilter(this); // before the completer's own filter
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != list_ || !list_->isVisible()) {
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key != Qt::Key_Return && key != Qt::Key_Enter) ||
                list_->currentIndex().isValid()) {
                return false; // a highlighted suggestion is taken by the completer
            }
            list_->hide();
            keeper_->Enter();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QPoint global = press->globalPosition().toPoint();
            if (list_->rect().contains(list_->mapFromGlobal(global))) {
                return false;
            }
            list_->hide();
            Replay(*press, global);
            return true;
        }
        return false;
    }

private:
    // The press reaches the control under it as if no list had been open: the
    // control takes the focus as a click gives it, then the press itself.
    static void Replay(const QMouseEvent& press, const QPoint& global) {
        QWidget* target = QApplication::widgetAt(global);
        if (!target || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            return;
        }
        for (QWidget* w = target; w; w = w->parentWidget()) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
            if (w->isWindow()) {
                break;
            }
        }
        QWindow* window = target->window()->windowHandle();
        if (!window) {
            return;
        }
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent replay(QEvent::MouseButtonPress, local, local, QPointF(global), press.button(),
                           press.buttons(), press.modifiers(), press.pointingDevice());
        QCoreApplication::sendEvent(window, &replay);
    }

    QAbstractItemView* list_;
    ItemTextKeeper* keeper_;
};

} // namespace

void SetUpComboBox(QComboBox* box, const QStringList& items, int selected, Completion completion) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setCursor(Qt::PointingHandCursor);
    // Tab and a click give the box the focus, the wheel does not: a wheel turn that
    // changes nothing (at either end of the list) leaves the keys where they went.
    box->setFocusPolicy(Qt::StrongFocus);
    box->lineEdit()->setCursor(Qt::PointingHandCursor);
    // Estimated from the font: asking the list for its row height would build the
    // drop-down list before it is ever opened.
    box->setMaxVisibleItems(std::max(1, kDropDownHeight / box->fontMetrics().height()));
    auto* keeper = new ItemTextKeeper(box); // owned by box
    if (completion == Completion::None) {
        box->setCompleter(nullptr);
        return;
    }
    QCompleter* completer = box->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    new SuggestionList(completer->popup(), keeper); // owned by the list
}

} // namespace Shell
