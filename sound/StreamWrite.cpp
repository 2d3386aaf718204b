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
    if (wanted_->clip != nullptr) {
        Uncork();
    }
    staleTiming_ = timingAsked_;
    AskTiming();
}

// One question in flight at a time: its answer serves whatever is wanted by then.
void StreamPlayer::AskTiming() {
    if (timingAsked_) {
        return;
    }
    pa_operation* op = pa_stream_update_timing_info(stream_, &StreamPlayer::OnTiming, this);
    timingAsked_ = op != nullptr;
    Track(op);
}

void StreamPlayer::OnTiming(pa_stream* stream, int success, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    player->timingAsked_ = false;
    if (std::exchange(player->staleTiming_, false)) {
        player->AskTiming();
        return;
    }
    const pa_timing_info* t = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (t == nullptr || t->read_index_corrupt || t->write_index_corrupt) {
        if (success && player->wanted_) {
            player->AskTiming(); // a write or flush crossed the question: ask again
        }
        return;
    }
    constexpr std::int64_t kFrame = sizeof(std::int16_t);
    player->sinkBlock_us_ =
        std::max({player->sinkBlock_us_, t->sink_usec, t->configured_sink_usec});
    if (!player->baseKnown_) {
        player->content_.base = t->write_index / kFrame - player->fed_;
        player->baseKnown_ = true;
    }
    const std::int64_t readIndex = t->read_index / kFrame;
    if (player->OutputStands(readIndex)) {
        if (player->wanted_) {
            Trace("dropped: the output has read nothing for %lld ms",
                  static_cast<long long>(kStandsAfter.count()));
        }
        player->wanted_.reset();
        player->Silence();
        return;
    }
    if (player->wanted_) {
        player->Serve(readIndex, t->sink_usec, player->SinceMade_us(*t));
    }
    player->TopUp(readIndex);
}

// True while the server answers but reads nothing of what it holds: PipeWire's pulse server
// goes on answering while the daemon behind it is stopped or hung, and would play whatever
// it holds, and whatever is written meanwhile, when the daemon resumes. What it holds is
// dropped then, and nothing is written until it reads again.
bool StreamPlayer::OutputStands(std::int64_t readIndex) {
    const auto now = Clock::now();
    const bool unread = baseKnown_ && content_.End() > readIndex;
    if (readIndex != watchedRead_ || (unread && !unreadBefore_)) {
        watchedRead_ = readIndex;
        readMoved_ = now;
        stands_ = false;
    } else if (unread && now - readMoved_ > kStandsAfter) {
        stands_ = true;
    }
    unreadBefore_ = unread;
    return stands_;
}

// Asks where the server reads while it holds something unread, so an output that stands
// still is noticed while it stands.
bool StreamPlayer::Watching() {
    if (!Ready() || corked_ || !baseKnown_ || content_.End() <= watchedRead_) {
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

void StreamPlayer::TraceLate(const char* what) const {
    Trace("dropped: asked %lld ms before %s, past the %lld ms start window",
          MsSince(wanted_->asked), what, static_cast<long long>(kStartWindow.count()));
}

// Writes what was asked for, now that the server has told where it reads next. A sound
// that cannot be heard in time (suspended output, a server that answered late) is dropped
// rather than played late.
void StreamPlayer::Serve(std::int64_t readIndex, pa_usec_t sinkLatency_us, pa_usec_t since_us) {
    if (wanted_->clip != nullptr && Clock::now() > wanted_->asked + kStartWindow) {
        TraceLate("the server answered");
        wanted_.reset();
        return;
    }
    if (pa_stream_is_suspended(stream_) == 1) {
        Trace("dropped: the output is suspended");
        wanted_.reset();
        Silence();
        return;
    }
    const std::int64_t margin = WriteMargin(sinkLatency_us, sinkBlock_us_, since_us);
    CutPlan plan = PlanCut(content_, readIndex, margin, wanted_->clip.get());
    const bool stop = wanted_->clip == nullptr;
    wanted_.reset();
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
    const bool oldUnfed = !content_.samples.empty() && content_.base + fed_ < plan.at;
    const std::int64_t oldFedEnd = content_.base + fed_;
    content_ = KeepUnread(content_, readIndex, std::move(plan.content));
    const std::int64_t writeAt =
        plan.atReadIndex || !oldUnfed ? plan.at : std::max(oldFedEnd, content_.base);
    writeFrom_ = writeAt - content_.base;
    fed_ = writeFrom_;
    baseKnown_ = !plan.atReadIndex;
    Feed(kHeldAheadSamples * sizeof(std::int16_t));
    // Learns where the sound landed and notices a server that stops answering now.
    AskTiming();
    ArmIdle(content_.End() - readIndex);
}

// Drops whatever the server holds (a suspended output would play it late on resume).
void StreamPlayer::Silence() {
    content_ = {};
    writeFrom_ = 0;
    fed_ = 0;
    baseKnown_ = false;
    if (Ready()) {
        Track(pa_stream_flush(stream_, nullptr, nullptr));
    }
}

// Feeds the rest of a sound up to kHeldAheadSamples past readIndex, where the server told it
// reads, once the sound's first write is made and placed.
void StreamPlayer::TopUp(std::int64_t readIndex) {
    if (fed_ <= writeFrom_ || !baseKnown_) {
        return;
    }
    const std::int64_t fedEnd = content_.base + fed_;
    const std::int64_t upTo = readIndex + static_cast<std::int64_t>(kHeldAheadSamples);
    if (upTo > fedEnd) {
        Feed(static_cast<std::size_t>(upTo - fedEnd) * sizeof(std::int16_t));
    }
}

// Writes up to maxBytes of what is left of the content: its start where the plan put it,
// the rest after what was written before.
void StreamPlayer::Feed(std::size_t maxBytes) {
    const auto total = static_cast<std::size_t>(content_.End() - content_.base);
    const std::size_t from = static_cast<std::size_t>(fed_);
    const std::size_t n = std::min(total - from, maxBytes / sizeof(std::int16_t));
    if (n == 0) {
        return;
    }
    const bool first = fed_ == writeFrom_;
    const pa_seek_mode_t seek = !first       ? PA_SEEK_RELATIVE
                                : baseKnown_ ? PA_SEEK_ABSOLUTE
                                             : PA_SEEK_RELATIVE_ON_READ;
    const std::int64_t offset =
        first && baseKnown_
            ? (content_.base + writeFrom_) * static_cast<std::int64_t>(sizeof(std::int16_t))
            : 0;
    pa_stream_write(stream_, content_.samples.data() + from, n * sizeof(std::int16_t), nullptr,
                    offset, seek);
    fed_ += static_cast<std::int64_t>(n);
}

// The server asks for more as it reads; what it is given is bounded by where it last said it
// reads, not by what it asks for, so a server that stops is never given more than
// kHeldAhead_us past a read it has told.
void StreamPlayer::OnWriteRequest(pa_stream*, std::size_t, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    player->TopUp(player->watchedRead_);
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
    if (!corked_) {
        return;
    }
    corked_ = false;
    Track(pa_stream_cork(stream_, 0, nullptr, nullptr));
}

void StreamPlayer::OnIdle(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    if (player->Ready() && !player->corked_ && !player->wanted_) {
        player->corked_ = true;
        player->Track(pa_stream_cork(player->stream_, 1, nullptr, nullptr));
    }
}

} // namespace WaveBld
