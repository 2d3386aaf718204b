// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The samples the library's own synthesiser makes for a sound. Not an independent check of
// the synthesiser (synth_test.cpp holds that): it tells which sound a window asked for.

#include "Sound.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace TestCommon {

// The group form: characters at dPoint_ms and hz.
inline std::vector<std::int16_t> Synthesised(const QString& characters, double dPoint_ms, int hz) {
    const QByteArray data = characters.toLatin1();
    return SoundBld::Sound().SoundGen(data.constData(), int(data.size()), dPoint_ms, hz)->samples;
}

// The single-character form: c at dPoint_ms and frequency.
inline std::vector<std::int16_t> Synthesised(char c, double dPoint_ms, double frequency) {
    return SoundBld::Sound().SoundGen(c, dPoint_ms, frequency)->samples;
}

} // namespace TestCommon
