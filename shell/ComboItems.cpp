// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComboItems.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace Shell {

namespace {

class ItemTextKeeper : public QObject {
public:
    explicit ItemTextKeeper(QComboBox* box)
        : QObject(box), box_(box), unselected_(box->currentText()) {
        box->installEventFilter(this);
        // Connected after the box's own handling of Return, which selects an item
        // whose text was typed in full.
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &ItemTextKeeper::PutBack);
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
    void PutBack() {
        const int selected = box_->currentIndex();
        const QString shown = selected >= 0 ? box_->itemText(selected) : unselected_;
        if (box_->isEditable() && box_->currentText() != shown) {
            box_->setEditText(shown);
        }
    }

    QComboBox* box_;
    QString unselected_; // shown while no item is selected
};

} // namespace

void ShowOnlyItems(QComboBox* box) {
    if (box->lineEdit()) {
        new ItemTextKeeper(box); // owned by box
    }
}

} // namespace Shell
