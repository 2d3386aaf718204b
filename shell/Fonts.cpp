// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QStringList>
#include <fontconfig/fontconfig.h>

namespace Shell {

namespace {

QStringList Families(Face face) {
    switch (face) {
    case Face::Sans:
        return {"Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"};
    case Face::Mono:
        return {"Consolas", "Liberation Mono", "DejaVu Sans Mono"};
    case Face::Serif:
        return {"Times New Roman", "Liberation Serif", "DejaVu Serif"};
    }
    return {};
}

QFont::StyleHint Hint(Face face) {
    switch (face) {
    case Face::Sans:
        return QFont::SansSerif;
    case Face::Mono:
        return QFont::Monospace;
    case Face::Serif:
        return QFont::Serif;
    }
    return QFont::AnyStyle;
}

} // namespace

QFont MakeFont(Face face, double points, bool bold) {
    QFont font;
    font.setFamilies(Families(face));
    font.setStyleHint(Hint(face));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// FcInit keeps the configuration it loads as the process's current one, which is where Qt's
// font database takes it from; a second call returns at once.
FontWarmUp::FontWarmUp() : reader_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    Wait();
}

void FontWarmUp::Wait() {
    if (reader_.joinable()) {
        reader_.join();
    }
}

} // namespace Shell
