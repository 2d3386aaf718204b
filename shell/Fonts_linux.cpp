// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include "System.h"
#include "Threads.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <system_error>
#include <unistd.h>

namespace Shell {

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
                     WaveBld::ProgramName(), std::strerror(e.code().value()));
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
