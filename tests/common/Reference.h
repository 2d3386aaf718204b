// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reference synthesis: the samples a fresh Sound makes, written beside the scratch file
// so the window's own scratch file stays as it is.

#include "Sound.h"
#include "Wave.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace TestCommon {

namespace Detail {
template <class Synthesise> std::vector<std::int16_t> Aside(Synthesise synthesise) {
    const std::string scratch = WaveBld::ScratchFile();
    const std::string reference = scratch + ".reference.wav";
    WaveBld::SetScratchFile(reference);
    synthesise();
    WaveBld::SetScratchFile(scratch);
    std::vector<std::int16_t> samples;
    WaveBld::ReadWaveFile(reference, samples);
    return samples;
}
} // namespace Detail

// The group form: characters at dPoint_ms and hz.
inline std::vector<std::int16_t> Reference(const QString& characters, double dPoint_ms, int hz) {
    return Detail::Aside([&] {
        const QByteArray data = characters.toLatin1();
        SoundBld::Sound().SoundGen(data.constData(), int(data.size()), dPoint_ms, hz);
    });
}

// The single-character form: c at dPoint_ms and frequency.
inline std::vector<std::int16_t> Reference(char c, double dPoint_ms, double frequency) {
    return Detail::Aside([&] { SoundBld::Sound().SoundGen(c, dPoint_ms, frequency); });
}

} // namespace TestCommon
