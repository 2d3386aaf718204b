/*
 * Recolours widgets through copies of their palettes and prepares text for display, including a
 * countdown's labels. The tick functions keep no state: the caller owns the counters, and each
 * call moves them one step along with the labels.
 */
#include "Colours.h"

#include "Morse.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace Shell {

void SetTextColour(QWidget* w, const QColor& colour, bool whenDisabled) {
    QPalette p = w->palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
        // Without whenDisabled, the disabled group keeps its colours.
        if (whenDisabled) {
            p.setColor(QPalette::Disabled, role, colour);
        }
    }
    w->setPalette(p);
}

void SetBaseColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    // With no group named, setColor sets all groups, disabled included.
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

QString Normalise(const QString& text) {
    // Must stay a named variable: the string_view below points into its bytes.
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(
        SoundBld::NormaliseSymbols(std::string_view(utf8.constData(), utf8.size())));
}

QString TwoDigits(int n) {
    return (n > 9 ? QString() : QStringLiteral("0")) + QString::number(n);
}

// second holds the whole time left; min and sec are derived from it. From 61 it shows "01:" and
// "00" and returns false; from 1 it reaches zero and returns true.
bool CountdownTick(int& second, int& min, int& sec, QLabel* lblMin, QLabel* lblSec) {
    second = second - 1;
    sec = second % 60;
    min = second / 60;
    lblSec->setText(TwoDigits(sec));
    lblMin->setText(TwoDigits(min) + QStringLiteral(":"));
    return sec == 0 && min == 0;
}

void BlinkTick(int& t2, QLabel* lblT) {
    if (t2 == 0) {
        t2 = 1;
        lblT->setText(QStringLiteral(":"));
    } else {
        t2 = 0;
        lblT->setText(QStringLiteral(" "));
    }
}

} // namespace Shell
