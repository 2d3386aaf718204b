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
#include <QWindow>

#include <xcb/xcb.h>

namespace Shell {

namespace {

// A key code no keyboard has (X's start at 8): no symbol, no text.
constexpr xcb_keycode_t kNoKey = 0;

// Qt's choice on X when no other input context is named. One named that does not load falls
// back to it as well, unseen here: the first key then reads the table.
bool ComposeContextInUse() {
    const QByteArray named = qgetenv("QT_IM_MODULE");
    return QGuiApplication::platformName() == u"xcb" && (named.isEmpty() || named == "compose") &&
           qEnvironmentVariableIsEmpty("QT_IM_MODULES");
}

bool TakesTypedText(QObject* object) {
    if (object == nullptr) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// The events Qt makes of the press SendEmptyKey sends, once the input context has let it
// pass: the shortcut check, then the press itself.
bool IsEmptyKey(const QEvent* event) {
    if ((event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) ||
        !event->spontaneous()) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->nativeScanCode() == kNoKey && key->key() == 0 && key->text().isEmpty();
}

// Sends the focus window a press of kNoKey through the X server, as a keyboard's comes in:
// the input context reads its table on it, finds no sequence that starts with no symbol
// and lets it pass. False without an X connection.
bool SendEmptyKey(const QWindow& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return false;
    }
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.detail = kNoKey;
    press.time = XCB_CURRENT_TIME;
    press.event = static_cast<xcb_window_t>(window.winId());
    press.same_screen = 1;
    // No event mask: the server hands it to the client that made the window, this one.
    xcb_send_event(x11->connection(), 0, press.event, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&press));
    xcb_flush(x11->connection());
    return true;
}

// Does its work once, after the window's first paint, when a box that takes typed text has
// the focus, and after that box has painted itself with the focus, so that neither the
// window's first paint nor the click that focused the box waits for it. The press it sends
// is taken out before any window sees it.
class KeyInputReadier final : public QObject {
public:
    explicit KeyInputReadier(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (sent_) {
            if (!IsEmptyKey(event)) {
                return false;
            }
            if (event->type() != QEvent::KeyPress) {
                return true;
            }
            sent_ = false;
            qApp->removeEventFilter(this);
            Read();
            return true;
        }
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
        Wait();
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
        const QWindow* focused = QGuiApplication::focusWindow();
        if (!ComposeContextInUse()) {
            deleteLater();
        } else if (focused == nullptr || !TakesTypedText(QGuiApplication::focusObject())) {
            Wait();
        } else if (SendEmptyKey(*focused)) {
            sent_ = true;
            qApp->installEventFilter(this);
        } else {
            deleteLater();
        }
    }

    // The context reads its table only when the focus takes typed text as the press passes.
    void Read() {
        if (TakesTypedText(QGuiApplication::focusObject())) {
            deleteLater();
        } else {
            Wait();
        }
    }

    // The focus has moved on: waits for the next box that takes typed text.
    void Wait() {
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &KeyInputReadier::Focused);
    }

    bool sent_ = false; // a press is on its way and taken out when it comes back
};

} // namespace

void ReadyKeyInput(QWidget& window) {
    new KeyInputReadier(window); // a child of window
}

} // namespace Shell
