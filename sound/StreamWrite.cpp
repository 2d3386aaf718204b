// SPDX-License-Identifier: GPL-3.0-or-later
// Where and what the player writes: a cut at the server's read index, the rest of a long
// sound as the server asks for it, nothing while the output is suspended, a cork when idle.

#include "StreamPlayer.h"

#include "SampleRate.h"
#include "Trace.h"

#include <algorithm>
#include <cstdint>
#include <sys/time.h>
#include <utility>

namespace WaveBld {

namespace {

constexpr std::size_t kHeldAheadSamples = kHeldAhead_us * kSampleRate / PA_USEC_PER_SEC;
// How far ahead of the server's read index a write of its own place goes, at the least. A
// sink with a long buffer reads it in long blocks and takes back what it has read but not
// yet played, so a write just ahead of the read index is heard from there on.
constexpr pa_usec_t kWriteMargin_us = 2 * PA_USEC_PER_MSEC;
// A sink that holds less than this reads its next block soon, maybe before a write sent now
// arrives (a busy machine delays the write by several ms), and a sink that cannot take back
// what it has read then plays the old sound over the place of the write.
constexpr pa_usec_t kNextReadSoon_us = 20 * PA_USEC_PER_MSEC;
// A sink that never tells a longer latency (a PipeWire server tells none) still reads blocks
// of a few ms at any moment.
constexpr pa_usec_t kShortBlock_us = 8 * PA_USEC_PER_MSEC;

// A block no longer than this is written past; a sink with a longer buffer is one that takes
// back what it has read (hardware sinks do), and a cut is not put off by its whole buffer.
constexpr pa_usec_t kLongestBlock_us = 100 * PA_USEC_PER_MSEC;

// Where a write goes, in samples past the read index the server told: beyond the block the
// sink may read before the write arrives. sinkBlock_us: the longest latency the sink has
// told or is configured for, about what it reads at once; since_us: how long ago the server
// told it, all of which the server may have read meanwhile.
std::int64_t WriteMargin(pa_usec_t sinkLatency_us, pa_usec_t sinkBlock_us, pa_usec_t since_us) {
    const pa_usec_t block_us = std::clamp(sinkBlock_us, kShortBlock_us, kLongestBlock_us);
    const pa_usec_t holds_us = sinkLatency_us > since_us ? sinkLatency_us - since_us : 0;
    const pa_usec_t margin_us =
        since_us + kWriteMargin_us + (holds_us < kNextReadSoon_us ? block_us : 0);
    return static_cast<std::int64_t>(margin_us) * kSampleRate / 1'000'000;
}

} // namespace

// What is wanted is written once the server tells where it reads: a sound first uncorks
// the stream. Only the answer to a question asked from here on serves it: an answer already
// on its way may have left a server that stopped right after, which would play the sound
// whenever it wakes; and one asked before an uncork was answered for the corked stream.
void StreamPlayer::Prepare() {
    if (link_.wanted->clip != nullptr) {
        Uncork();
    }
    link_.staleTiming = link_.timingAsked;
    AskTiming();
}

// One question in flight at a time: its answer serves whatever is wanted by then.
void StreamPlayer::AskTiming() {
    if (link_.timingAsked) {
        return;
    }
    pa_operation* op = pa_stream_update_timing_info(link_.stream, &StreamPlayer::OnTiming, this);
    link_.timingAsked = op != nullptr;
    Track(op);
}

void StreamPlayer::OnTiming(pa_stream* stream, int success, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    player->link_.timingAsked = false;
    if (std::exchange(player->link_.staleTiming, false)) {
        player->AskTiming();
        return;
    }
    const pa_timing_info* t = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (t == nullptr || t->read_index_corrupt || t->write_index_corrupt) {
        if (success && player->link_.wanted) {
            player->AskTiming(); // a write or flush crossed the question: ask again
        }
        return;
    }
    constexpr std::int64_t kFrame = sizeof(std::int16_t);
    player->link_.sinkBlock_us =
        std::max({player->link_.sinkBlock_us, t->sink_usec, t->configured_sink_usec});
    if (!player->link_.held.baseKnown) {
        player->link_.held.content.base = t->write_index / kFrame - player->link_.held.fed;
        player->link_.held.baseKnown = true;
    }
    const std::int64_t readIndex = t->read_index / kFrame;
    if (player->TrackRead(readIndex)) {
        if (player->link_.wanted) {
            Trace("dropped: the output has read nothing for %lld ms",
                  static_cast<long long>(kStandsAfter.count()));
        }
        player->link_.wanted.reset();
        player->Silence();
        return;
    }
    if (player->link_.wanted) {
        player->Serve(readIndex, t->sink_usec, player->SinceMade_us(*t));
    }
    player->TopUp(readIndex);
}

// Notes where the server reads; true while it answers but reads nothing of what it holds:
// PipeWire's pulse server goes on answering while the daemon behind it is stopped or hung, and
// would play whatever it holds, and whatever is written meanwhile, when the daemon resumes. What it
// holds is dropped then, and nothing is written until it reads again.
bool StreamPlayer::TrackRead(std::int64_t readIndex) {
    const auto now = Clock::now();
    const bool unread = link_.held.baseKnown && link_.held.content.End() > readIndex;
    if (readIndex != link_.watchedRead || (unread && !link_.unreadBefore)) {
        link_.watchedRead = readIndex;
        link_.readMoved = now;
        link_.stands = false;
    } else if (unread && now - link_.readMoved > kStandsAfter) {
        link_.stands = true;
    }
    link_.unreadBefore = unread;
    return link_.stands;
}

// Asks where the server reads while it holds something unread, so an output that stands
// still is noticed while it stands; true when it asked.
bool StreamPlayer::AskWhileUnread() {
    if (!Ready() || link_.corked || !link_.held.baseKnown ||
        link_.held.content.End() <= link_.watchedRead) {
        return false;
    }
    AskTiming();
    return true;
}

// How long ago the server made the timing reply, when the stream is playing and its clock is
// this machine's, else 0: a busy machine may have kept the reply, or this thread, waiting
// for several ms. At most the start window: a reply older than that serves nothing.
pa_usec_t StreamPlayer::SinceMade_us(const pa_timing_info& t) const {
    if (!t.playing || !t.synchronized_clocks) {
        return 0;
    }
    return std::min<pa_usec_t>(pa_timeval_age(&t.timestamp),
                               std::chrono::microseconds(kStartWindow).count());
}

void StreamPlayer::TraceLate(const char* what, std::chrono::milliseconds window) const {
    Trace("dropped: asked %lld ms before %s, past the %lld ms start window",
          MsSince(link_.wanted->asked), what, static_cast<long long>(window.count()));
}

// Writes what was asked for, now that the server has told where it reads next. A sound
// that cannot be heard in time (suspended output, a server that answered late) is dropped
// rather than played late.
void StreamPlayer::Serve(std::int64_t readIndex, pa_usec_t sinkLatency_us, pa_usec_t since_us) {
    if (link_.wanted->clip != nullptr && Clock::now() > link_.wanted->asked + kStartWindow) {
        TraceLate("the server answered", kStartWindow);
        link_.wanted.reset();
        return;
    }
    if (pa_stream_is_suspended(link_.stream) == 1) {
        Trace("dropped: the output is suspended");
        link_.wanted.reset();
        Silence();
        return;
    }
    const std::int64_t margin = WriteMargin(sinkLatency_us, link_.sinkBlock_us, since_us);
    CutPlan plan = PlanCut(link_.held.content, readIndex, margin, link_.wanted->clip.get());
    const bool stop = link_.wanted->clip == nullptr;
    link_.wanted.reset();
    if (!plan.write) {
        Trace("stop: nothing sounds at %lld", static_cast<long long>(readIndex));
        return;
    }
    if (plan.atReadIndex) {
        Trace("%s at the read index, %lld", stop ? "silence" : "sound written",
              static_cast<long long>(readIndex));
    } else {
        Trace("%s at %lld: read index %lld, margin %lld", plan.fades ? "cut" : "sound written",
              static_cast<long long>(plan.at), static_cast<long long>(readIndex),
              static_cast<long long>(margin));
    }
    // The old content is fed only so far ahead: what it has not been fed of it up to the
    // write goes with the write.
    const bool oldUnfed =
        !link_.held.content.samples.empty() && link_.held.content.base + link_.held.fed < plan.at;
    const std::int64_t oldFedEnd = link_.held.content.base + link_.held.fed;
    link_.held.content = KeepUnread(link_.held.content, readIndex, std::move(plan.content));
    const std::int64_t writeAt =
        plan.atReadIndex || !oldUnfed ? plan.at : std::max(oldFedEnd, link_.held.content.base);
    link_.held.writeFrom = writeAt - link_.held.content.base;
    link_.held.fed = link_.held.writeFrom;
    link_.held.baseKnown = !plan.atReadIndex;
    Feed(kHeldAheadSamples * sizeof(std::int16_t));
    // Learns where the sound landed and notices a server that stops answering now.
    AskTiming();
    ArmIdle(link_.held.content.End() - readIndex);
}

// Drops whatever the server holds (a suspended output would play it late on resume).
void StreamPlayer::Silence() {
    link_.held = {};
    if (Ready()) {
        Track(pa_stream_flush(link_.stream, nullptr, nullptr));
    }
}

// Feeds the rest of a sound up to kHeldAheadSamples past readIndex, where the server told it
// reads, once the sound's first write is made and placed.
void StreamPlayer::TopUp(std::int64_t readIndex) {
    if (link_.held.fed <= link_.held.writeFrom || !link_.held.baseKnown) {
        return;
    }
    const std::int64_t fedEnd = link_.held.content.base + link_.held.fed;
    const std::int64_t upTo = readIndex + static_cast<std::int64_t>(kHeldAheadSamples);
    if (upTo > fedEnd) {
        Feed(static_cast<std::size_t>(upTo - fedEnd) * sizeof(std::int16_t));
    }
}

// Writes up to maxBytes of what is left of the content: its start where the plan put it,
// the rest after what was written before.
void StreamPlayer::Feed(std::size_t maxBytes) {
    const auto total = static_cast<std::size_t>(link_.held.content.End() - link_.held.content.base);
    const std::size_t from = static_cast<std::size_t>(link_.held.fed);
    const std::size_t n = std::min(total - from, maxBytes / sizeof(std::int16_t));
    if (n == 0) {
        return;
    }
    const bool first = link_.held.fed == link_.held.writeFrom;
    const pa_seek_mode_t seek = !first                 ? PA_SEEK_RELATIVE
                                : link_.held.baseKnown ? PA_SEEK_ABSOLUTE
                                                       : PA_SEEK_RELATIVE_ON_READ;
    const std::int64_t offset = first && link_.held.baseKnown
                                    ? (link_.held.content.base + link_.held.writeFrom) *
                                          static_cast<std::int64_t>(sizeof(std::int16_t))
                                    : 0;
    pa_stream_write(link_.stream, link_.held.content.samples.data() + from,
                    n * sizeof(std::int16_t), nullptr, offset, seek);
    link_.held.fed += static_cast<std::int64_t>(n);
}

// The server asks for more as it reads; what it is given is bounded by where it last said it
// reads, not by what it asks for, so a server that stops is never given more than
// kHeldAhead_us past a read it has told.
void StreamPlayer::OnWriteRequest(pa_stream*, std::size_t, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    player->TopUp(player->link_.watchedRead);
}

// Whatever was buffered when the output was suspended would sound on resume, late.
void StreamPlayer::OnSuspended(pa_stream* stream, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    if (pa_stream_is_suspended(stream) == 1) {
        Trace("the output is suspended: what the server holds is dropped");
        player->Silence();
    }
}

// The stream is corked once the last sound and idleRelease_ after it have passed, so the
// server may let the output sleep. aheadSamples: what is still to play.
void StreamPlayer::ArmIdle(std::int64_t aheadSamples) {
    const auto ahead_us = std::max<std::int64_t>(aheadSamples, 0) * 1'000'000 / kSampleRate;
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(ahead_us) +
                              std::chrono::microseconds(idleRelease_).count());
    api_->time_restart(idle_, &when);
}

// A sound after idle first uncorks the stream, and is written only once the server has
// answered a question asked after the uncork. Written into the corked stream and uncorked
// after, its start would land where a sink that rewinds on the uncork (a sound card, a
// null sink) has already played silence: the first element cut or lost, its first sample a
// click.
void StreamPlayer::Uncork() {
    if (!link_.corked) {
        return;
    }
    link_.corked = false;
    Track(pa_stream_cork(link_.stream, 0, nullptr, nullptr));
}

void StreamPlayer::OnIdle(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    if (player->Ready() && !player->link_.corked && !player->link_.wanted) {
        player->link_.corked = true;
        player->Track(pa_stream_cork(player->link_.stream, 1, nullptr, nullptr));
    }
}

} // namespace WaveBld
