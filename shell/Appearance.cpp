// SPDX-License-Identifier: GPL-3.0-or-later
#include "Appearance.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace Shell {

namespace {

// One role's colour in each group, as 0xAARRGGBB.
struct RoleColours {
    QPalette::ColorRole role;
    QRgb active;
    QRgb inactive;
    QRgb disabled;
};

// Qt's Fusion palette on a light desktop (its window grey is 239, 239, 239).
constexpr RoleColours kDesigned[] = {
    {QPalette::WindowText, 0xff000000, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000, 0x80000000}, // half-transparent text
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    {QPalette::Accent, 0xff308cc6, 0xff308cc6, 0xff919191}, // as Highlight
#endif
};

QPalette MakeDesignedPalette() {
    QPalette palette;
    for (const RoleColours& colours : kDesigned) {
        palette.setColor(QPalette::Active, colours.role, QColor::fromRgba(colours.active));
        palette.setColor(QPalette::Inactive, colours.role, QColor::fromRgba(colours.inactive));
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

// The Fusion style this program made and gave the application; null until then, and again
// once something else replaced (and so deleted) it.
QPointer<QStyle>& OwnStyle() {
    static QPointer<QStyle> style;
    return style;
}

} // namespace

const QPalette& DesignedPalette() {
    static const QPalette palette = MakeDesignedPalette();
    return palette;
}

void UseDesignedLooks(QWidget* window) {
    QPointer<QStyle>& style = OwnStyle();
    if (style.isNull() || QApplication::style() != style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (!style.isNull()) {
            QApplication::setStyle(style); // the application owns it from here
        }
    }
    if (QApplication::palette() != DesignedPalette()) {
        QApplication::setPalette(DesignedPalette());
    }
    window->setPalette(DesignedPalette());
}

} // namespace Shell
