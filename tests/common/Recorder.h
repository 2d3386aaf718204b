// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player that records instead of sounding: what the window asked of the outside world,
// in order, and the samples each playback would have played.

#include "Wave.h"
#include "WaveFormat.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace TestCommon {

using Samples = std::vector<std::int16_t>;

class Recorder : public WaveBld::Player {
public:
    void Play(const std::string& path) override {
        events << QStringLiteral("play");
        playedPaths << QString::fromStdString(path);
        Samples samples;
        WaveBld::ReadWaveFile(path, samples);
        plays.push_back(std::move(samples));
    }
    void Stop() override {
        events << QStringLiteral("stop");
        ++stops;
    }

    // Records a blocking wait of the window as "wait <ms>".
    void Wait(int ms) { events << QStringLiteral("wait %1").arg(ms); }

    int Count(const QString& event) const { return int(events.count(event)); }

    QStringList events;      // "play", "stop", "wait <ms>"
    QStringList playedPaths; // the file of each playback
    std::vector<Samples> plays;
    int stops = 0;
};

} // namespace TestCommon
