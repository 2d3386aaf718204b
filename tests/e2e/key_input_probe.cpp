// SPDX-License-Identifier: GPL-3.0-or-later
// A window titled "KeyInputProbe" with one text box, readied by Shell::ReadyKeyInput. Prints
// "ready KEYS [TEXT]" once the readier is done (KEYS: the key and input method events any
// object has had by then, TEXT: what the box holds), then "typed [TEXT]" at each edit.

#include "KeyInput.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// Counts the key and input method events that reach any object.
class KeyWitness final : public QObject {
public:
    int Seen() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            ++seen_;
            break;
        default:
            break;
        }
        return false;
    }

private:
    int seen_ = 0;
};

void Say(const QByteArray& what, const QString& text) {
    std::printf("%s [%s]\n", what.constData(), text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    KeyWitness witness;
    app.installEventFilter(&witness); // before the readier's, so it sees what that one passes
    QWidget window;
    window.setWindowTitle("KeyInputProbe");
    auto* box = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    box->setFocus();
    QObject::connect(box, &QLineEdit::textEdited, [](const QString& text) { Say("typed", text); });

    const QObjectList before = window.children();
    Shell::ReadyKeyInput(window);
    for (QObject* child : window.children()) {
        if (!before.contains(child)) {
            QObject::connect(child, &QObject::destroyed, box, [&witness, box] {
                Say("ready " + QByteArray::number(witness.Seen()), box->text());
            });
        }
    }
    window.show();
    return app.exec();
}
