// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QStringList>

namespace Shell {

namespace {

QStringList Families(Face face, bool bold) {
    switch (face) {
    case Face::Sans:
        return {"Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"};
    case Face::Mono:
        // Inconsolata comes in one weight, and Qt emboldens no glyph drawn above 64 px (the
        // listen display's 48.2 pt): bold takes DejaVu Sans Mono's own bold, whose zero
        // has a dot as large as its strokes, where Liberation Mono's is a pixel.
        if (bold) {
            return {"Consolas", "DejaVu Sans Mono", "Liberation Mono"};
        }
        return {"Consolas", "Inconsolata", "DejaVu Sans Mono", "Liberation Mono"};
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
    font.setFamilies(Families(face, bold));
    font.setStyleHint(Hint(face));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace Shell
