// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QStringList>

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

} // namespace Shell
