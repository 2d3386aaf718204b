// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player that records instead of sounding: what the window asked of the outside world,
// in order, and the samples each playback would have played.

#include "Player.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestCommon {

using Samples = std::vector<std::int16_t>;

class Recorder : public WaveBld::Player {
public:
    void Play(WaveBld::ClipRef clip) override {
        events << QStringLiteral("play");
        plays.push_back(clip != nullptr ? clip->samples : Samples());
        if (onPlay) {
            onPlay();
        }
    }
    void Stop() override {
        events << QStringLiteral("stop");
        ++stops;
    }

    // Records a blocking wait of the window as "wait <ms>".
    void Wait(int ms) { events << QStringLiteral("wait %1").arg(ms); }

    int Count(const QString& event) const { return int(events.count(event)); }

    QStringList events;           // "play", "stop", "wait <ms>"
    std::function<void()> onPlay; // called at each play, to see the window as it is then
    std::vector<Samples> plays;
    int stops = 0;
};

} // namespace TestCommon
