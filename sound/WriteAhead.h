// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a device written ahead of its speaker plays, free of any sound API: the ALSA and
// WASAPI outputs hand the device what this gives them and tell it where the device is. What
// the device already holds cannot be taken back, so a new sound goes from the next frame to be
// written on, and an output keeps little written ahead so that a cut is heard soon.
//
// Positions count the frames handed to the device since it was opened, and those skipped
// after a stall; the value is made anew whenever the device opens and dropped when it closes.

#include "Clip.h"
#include "Cut.h"
#include "SampleRate.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace WaveBld {

using AudioClock = std::chrono::steady_clock;

// Frames the device plays in d, rounded down.
inline std::int64_t FramesIn(AudioClock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count() * kSampleRate /
           1'000'000;
}

// The time the device takes to play frames, rounded up to the next microsecond.
inline AudioClock::duration TimeOf(std::int64_t frames) {
    return std::chrono::microseconds((frames * 1'000'000 + kSampleRate - 1) / kSampleRate);
}

class WriteAhead {
public:
    // buffer: the most frames the device holds ahead of its speaker; lead: frames of silence
    // ahead of a sound the device was opened for; opened: when it was.
    WriteAhead(std::int64_t buffer, std::int64_t lead, AudioClock::time_point opened);

    // Cuts off whatever plays from the next frame to be written on and places clip there
    // (nullptr: silence), faded and a dot apart as Cut.h says. opening: the device was opened
    // for this sound, and a device that has just started may swallow its first few
    // milliseconds, so the sound comes after the lead.
    void Place(const Clip* clip, bool opening);

    // Fills out with what plays at the next out.size() frames and goes on past them, handed
    // to the device at now.
    void NextPeriod(std::span<std::int16_t> out, AudioClock::time_point now);

    // True once the last tone has played out of the device and idleFrames have passed since:
    // the device may be released.
    bool Idle(std::int64_t idleFrames) const;

    // The device ran dry or was suspended, and is found so at now; held: what it held after
    // the last write. Whatever should have played meanwhile is skipped rather than played
    // late, so the stream goes on where the clock says it is; a sound whose time has passed
    // is dropped whole.
    void Stall(AudioClock::time_point now, std::int64_t held);
    // How many frames past what it held the device would have played by now had it been fed:
    // what Stall skips.
    std::int64_t Overdue(AudioClock::time_point now, std::int64_t held) const;

    // What the device says it has room for: a device with less room than its buffer holds
    // what it was given, and paces the writes itself from then on.
    void Room(std::int64_t room);

    // A device that never runs out of room (ALSA's null device, plugins over it) takes
    // whatever it is given at once: the clock paces the writes then, at most a buffer ahead of
    // the time since the device opened or last stalled. When frames more may be written;
    // nullopt: at once.
    std::optional<AudioClock::time_point> PacedUntil(std::int64_t frames,
                                                     AudioClock::time_point now) const;

    // The next frame to be written.
    std::int64_t Position() const { return written_; }
    // What the stream holds from the last sound placed on, as placed.
    const StreamContent& Content() const { return content_; }

private:
    std::int64_t buffer_;
    std::int64_t lead_;
    StreamContent content_;
    StreamContent before_;   // what content_ was placed over
    bool unstarted_ = false; // nothing has been handed over since content_ was placed
    std::int64_t written_ = 0;
    std::int64_t quietFrom_ = 0; // the first position after the last tone of content_
    bool devicePaces_ = false;
    AudioClock::time_point anchorTime_; // the clock's pacing counts from here
    std::int64_t anchorWritten_ = 0;    // the position at anchorTime_
    AudioClock::time_point lastWrite_;
};

} // namespace WaveBld
