// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include "Threads.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <system_error>
#include <unistd.h>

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

// FcInit keeps the configuration it loads as the process's current one, which is where Qt's
// font database takes it from; a second call returns at once.
// Without a thread the window reads the configuration itself, a little later: said once.
FontWarmUp::FontWarmUp() {
    try {
        reader_ = std::thread([this] {
            tid_ = ::gettid();
            FcInit();
        });
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "%s: no font warm-up: cannot start a thread (%s)\n",
                     program_invocation_short_name, std::strerror(e.code().value()));
    }
}

FontWarmUp::~FontWarmUp() {
    Wait();
}

void FontWarmUp::Wait() {
    if (reader_.joinable()) {
        reader_.join();
        // Its room goes to the window's threads, which start next.
        AwaitThreadGone(tid_);
    }
}

} // namespace Shell
