// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

#include <cstring>

namespace Shell {

namespace {

// The input context that reads its table on the first key it filters.
constexpr const char* kComposeContext = "QComposeInputContext";

bool TakesTypedText(QObject* object) {
    if (object == nullptr) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// A key press that names no key: the context reads its table, finds no sequence that
// starts with it and lets it pass. It is never delivered to a window. False when the
// context would read its table but the focus has since moved to where it is not used.
bool FilterEmptyKey() {
    QPlatformInputContext* context = QGuiApplicationPrivate::platformIntegration()->inputContext();
    if (context == nullptr ||
        std::strcmp(context->metaObject()->className(), kComposeContext) != 0) {
        return true;
    }
    if (!context->inputMethodAccepted()) {
        return false;
    }
    const QKeyEvent empty(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0, 0, 0);
    context->filterEvent(&empty);
    return true;
}

// Does its work once, after the window's first paint, when a box that takes typed text has
// the focus, and after that box has painted itself with the focus, so that neither the
// window's first paint nor the click that focused the box waits for it.
class KeyInputReadier final : public QObject {
public:
    explicit KeyInputReadier(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(
                0, this, watched == parent() ? &KeyInputReadier::Painted : &KeyInputReadier::Ready);
        }
        return false;
    }

private:
    void Painted() {
        if (TakesTypedText(QGuiApplication::focusObject())) {
            Ready();
            return;
        }
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &KeyInputReadier::Focused);
    }

    void Focused(QObject* object) {
        if (!TakesTypedText(object)) {
            return;
        }
        disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &KeyInputReadier::Focused);
        if (object->isWidgetType()) {
            object->installEventFilter(this); // a box repaints when it takes the focus
        } else {
            QTimer::singleShot(0, this, &KeyInputReadier::Ready);
        }
    }

    void Ready() {
        if (FilterEmptyKey()) {
            deleteLater();
        } else {
            // The focus has moved on: wait for the next box that takes typed text.
            connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &KeyInputReadier::Focused);
        }
    }
};

} // namespace

void ReadyKeyInput(QWidget& window) {
    new KeyInputReadier(window); // a child of window
}

} // namespace Shell
