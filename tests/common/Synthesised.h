// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The samples the library's own synthesiser makes for a sound, taken aside so the window's
// scratch file, the sound its replay plays and the scratch file's fallback state stay as
// they are. Not an independent check of the synthesiser (synth_test.cpp holds that): it
// tells which sound a window asked for.

#include "Sound.h"
#include "Wave.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace TestCommon {

// The group form: characters at dPoint_ms and hz.
inline std::vector<std::int16_t> Synthesised(const QString& characters, double dPoint_ms, int hz) {
    WaveBld::SaveAside aside;
    const QByteArray data = characters.toLatin1();
    SoundBld::Sound().SoundGen(data.constData(), int(data.size()), dPoint_ms, hz);
    return aside.samples;
}

// The single-character form: c at dPoint_ms and frequency.
inline std::vector<std::int16_t> Synthesised(char c, double dPoint_ms, double frequency) {
    WaveBld::SaveAside aside;
    SoundBld::Sound().SoundGen(c, dPoint_ms, frequency);
    return aside.samples;
}

} // namespace TestCommon
