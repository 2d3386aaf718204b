// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteAhead.h"

#include <algorithm>
#include <utility>

namespace WaveBld {

WriteAhead::WriteAhead(std::int64_t buffer, std::int64_t lead, AudioClock::time_point opened)
    : buffer_(buffer), lead_(lead), anchorTime_(opened), lastWrite_(opened) {}

// Planned from the next frame to be written, with no margin: nothing from there on is the
// device's yet. A sound placed none of which has been handed over yet never sounds, so one
// asked for after it is planned over what sounded before it: a tone is faded once, and a stop
// takes back a sound that has not started.
void WriteAhead::Place(const Clip* clip, bool opening) {
    if (!unstarted_) {
        before_ = content_;
    }
    unstarted_ = true;
    const std::int64_t from = written_ + (opening ? lead_ : 0);
    CutPlan plan = PlanCut(before_, from, 0, clip);
    content_ = plan.write ? std::move(plan.content) : before_;
    quietFrom_ = content_.LastToneBefore(content_.End()) + 1;
}

void WriteAhead::NextPeriod(std::span<std::int16_t> out, AudioClock::time_point now) {
    const auto size = static_cast<std::int64_t>(content_.samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t at = written_ + static_cast<std::int64_t>(i) - content_.base;
        out[i] =
            at >= 0 && at < size ? content_.samples[static_cast<std::size_t>(at)] : std::int16_t{0};
    }
    written_ += std::ssize(out);
    unstarted_ = unstarted_ && out.empty();
    lastWrite_ = now;
}

bool WriteAhead::Idle(std::int64_t idleFrames) const {
    return written_ - quietFrom_ >= idleFrames + buffer_;
}

void WriteAhead::Stall(AudioClock::time_point now, std::int64_t held) {
    written_ += Overdue(now, held);
    if (written_ >= content_.End()) {
        content_ = StreamContent{written_, {}, content_.LastToneBefore(content_.End())};
    }
    unstarted_ = false;
    anchorTime_ = now;
    anchorWritten_ = written_;
    lastWrite_ = now;
}

std::int64_t WriteAhead::Overdue(AudioClock::time_point now, std::int64_t held) const {
    return std::max<std::int64_t>(FramesIn(now - lastWrite_) - held, 0);
}

void WriteAhead::Room(std::int64_t room) {
    if (room < buffer_) {
        devicePaces_ = true;
    }
}

std::optional<AudioClock::time_point> WriteAhead::PacedUntil(std::int64_t frames,
                                                             AudioClock::time_point now) const {
    if (devicePaces_) {
        return std::nullopt;
    }
    const std::int64_t allowed = anchorWritten_ + FramesIn(now - anchorTime_) + buffer_;
    if (written_ + frames <= allowed) {
        return std::nullopt;
    }
    return anchorTime_ + TimeOf(written_ + frames - buffer_ - anchorWritten_);
}

} // namespace WaveBld
