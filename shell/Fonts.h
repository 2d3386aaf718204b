// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The font faces the windows are drawn with: Windows' own, with Debian fallbacks.

#include <QFont>
#include <sys/types.h>
#include <thread>

namespace Shell {

enum class Face {
    Sans,  // captions, buttons, combo boxes: "Microsoft Sans Serif", else Liberation Sans
    Mono,  // boxes, counters, countdown: "Consolas", else Inconsolata, drawn after it with its
           // slashed zero, so 0 and O differ (bold: DejaVu Sans Mono, with its dotted zero)
    Serif, // About text: "Times New Roman", else Liberation Serif
};

QFont MakeFont(Face face, double points, bool bold = false);

// Reads the system's font configuration on a helper thread while the application connects
// to the display (fontconfig's, Fonts_linux.cpp). Reading it (some fifty XML files) is the
// largest single cost of building the first window; done here it overlaps the display
// connection instead of following it. Wait() before the first window is built, so the window
// does not read it a second time; once it returns, the helper thread is gone. On Windows
// (Fonts_windows.cpp) Qt asks the system for each font as it needs it: nothing to read ahead.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void Wait();

private:
    std::thread reader_;
    pid_t tid_ = 0; // the helper's, written by it before it reads
};

} // namespace Shell
