// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace Shell {

namespace {

const QString kAnnouncerName = QStringLiteral("Shell::Announcer");
const char* const kValueCaption = "Shell::valueCaption"; // property of a label named by value

// The announcer is a notification to assistive technology: a screen reader speaks a
// notification's name when it is shown.
QAccessibleInterface* AnnouncerFactory(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->objectName() == kAnnouncerName) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

QWidget* Announcer(QWidget* window) {
    QWidget* top = window->window();
    auto* announcer = top->findChild<QWidget*>(kAnnouncerName, Qt::FindDirectChildrenOnly);
    if (announcer) {
        return announcer;
    }
    static const bool installed = [] {
        QAccessible::installFactory(&AnnouncerFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // One transparent pixel in the corner: it paints nothing, takes no click and no focus.
    announcer = new QWidget(top);
    announcer->setObjectName(kAnnouncerName);
    announcer->setGeometry(0, 0, 1, 1);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->show();
    return announcer;
}

QString Plural(int n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

QString Spoken(const QString& symbols) {
    QStringList words;
    for (const QChar c : symbols) {
        words << SpokenSymbol(c);
    }
    return words.join(QLatin1Char(' '));
}

bool UnselectedInGroup(QWidget* w) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (!radio || !radio->autoExclusive() || radio->isChecked() || !radio->parentWidget()) {
        return false;
    }
    const auto siblings =
        radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return std::any_of(siblings.begin(), siblings.end(),
                       [](QRadioButton* r) { return r->autoExclusive() && r->isChecked(); });
}

bool TakesTab(QWidget* w) {
    if (!w->isEnabled() || !w->isVisibleTo(w->window())) {
        return false;
    }
    // Qt itself takes the Tab stop away from radio buttons of a group, and does not
    // always give it back when another one is selected: in a group the selected
    // button is the stop.
    if (qobject_cast<QRadioButton*>(w)) {
        return w->focusPolicy() != Qt::NoFocus && !UnselectedInGroup(w);
    }
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Arrow keys on the group's buttons: Right and Down click the next one, Left and Up
// the previous one; at the ends nothing happens.
class ArrowClicks : public QObject {
public:
    explicit ArrowClicks(const QList<QRadioButton*>& group)
        : QObject(group.front()), group_(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
        if (!forward && key != Qt::Key_Left && key != Qt::Key_Up) {
            return false;
        }
        const qsizetype at = group_.indexOf(static_cast<QRadioButton*>(watched));
        const qsizetype to = at + (forward ? 1 : -1);
        if (at < 0 || to < 0 || to >= group_.size()) {
            return true;
        }
        QRadioButton* target = group_[to];
        QWidget* before = QApplication::focusWidget();
        target->click();
        if (QApplication::focusWidget() == before && target->isVisibleTo(target->window())) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return true;
    }

private:
    QList<QRadioButton*> group_;
};

} // namespace

void LinkCaption(QLabel* caption, QWidget* control, const QString& description) {
    caption->setBuddy(control);
    if (!description.isEmpty()) {
        control->setAccessibleDescription(description);
    }
}

void NameByValue(QLabel* value, const QString& caption) {
    value->setProperty(kValueCaption, caption);
    value->setAccessibleName(caption + QLatin1Char(' ') + value->text().trimmed());
}

void FollowValue(QLabel* value) {
    const QVariant caption = value->property(kValueCaption);
    if (caption.isValid()) {
        NameByValue(value, caption.toString());
    }
}

void NameCountdown(QLabel* lblMin, QLabel* lblT, QLabel* lblSec) {
    // lblMin shows "MM" or "MM:", lblSec "SS".
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const int minutes = digits.match(lblMin->text()).captured().toInt();
    const int seconds = digits.match(lblSec->text()).captured().toInt();
    lblMin->setAccessibleName(Plural(minutes, "minute", "minutes"));
    lblT->setAccessibleName(QStringLiteral("and"));
    lblSec->setAccessibleName(Plural(seconds, "second left", "seconds left"));
}

QString SpokenSymbol(QChar symbol) {
    switch (symbol.unicode()) {
    case u'.':
        return QStringLiteral("period");
    case u',':
        return QStringLiteral("comma");
    case u'/':
        return QStringLiteral("slash");
    case u'=':
        return QStringLiteral("equals");
    default:
        return QString(symbol);
    }
}

QString Verdict(const QString& typed, const QString& played) {
    if (typed == played) {
        return Spoken(played) + QStringLiteral(" right");
    }
    return Spoken(typed) + QStringLiteral(" wrong, was ") + Spoken(played);
}

void MakeReadable(QTextEdit* box) {
    // Looks as it did disabled: the disabled field colours become its own.
    QPalette colours = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, colours.color(QPalette::Disabled, QPalette::Base));
    }
    box->setPalette(colours);
    box->setEnabled(true);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setTabChangesFocus(true);
    // Tab reaches the box; a click, a drag or a click on its scroll bar selects and
    // scrolls but leaves the focus where the learner types the answers.
    box->setFocusPolicy(Qt::TabFocus);
    for (QScrollBar* bar : {box->verticalScrollBar(), box->horizontalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(box, &QTextEdit::textChanged, box, [box] {
        if (box->document()->isEmpty()) {
            box->setAccessibleDescription(QString());
        }
    });
}

void LogVerdict(QTextEdit* log, const QString& verdict) {
    QString verdicts = log->accessibleDescription();
    if (!QAccessible::isActive()) {
        // With no one to tell of the change, the box lets go of its copy first, so the
        // verdict is added in place rather than to a copy of every verdict before it: an
        // answer costs the same however long the log.
        log->setAccessibleDescription(QString());
    }
    if (!verdicts.isEmpty()) {
        verdicts += QChar(' ');
    }
    verdicts += verdict;
    verdicts += QChar('.');
    log->setAccessibleDescription(verdicts);
    Announce(log, verdict);
}

void Announce(QWidget* window, const QString& text) {
    if (!QAccessible::isActive()) {
        return;
    }
    QWidget* announcer = Announcer(window);
    announcer->setAccessibleName(text);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void ArrowKeysClick(const QList<QRadioButton*>& group) {
    if (group.isEmpty()) {
        return;
    }
    auto* filter = new ArrowClicks(group);
    for (QRadioButton* button : group) {
        button->installEventFilter(filter);
    }
}

bool MoveFocus(const QList<QWidget*>& order, bool next) {
    const QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (focus && (order[i] == focus || order[i]->isAncestorOf(focus))) {
            at = i;
        }
    }
    if (at < 0) {
        return false;
    }
    const qsizetype n = order.size();
    for (qsizetype step = 1; step < n; ++step) {
        QWidget* candidate = order[(at + (next ? step : n - step)) % n];
        if (TakesTab(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

QList<QWidget*> TabStops(QWidget* first) {
    const auto takesTab = [](const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; };
    QList<QWidget*> stops;
    QWidget* w = first;
    do {
        bool inner = false;
        for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            inner = inner || takesTab(p);
        }
        if (!w->isWindow() && w->window() == first->window() && takesTab(w) && !inner) {
            stops << w;
        }
        w = w->nextInFocusChain();
    } while (w != first);
    return stops;
}

} // namespace Shell
