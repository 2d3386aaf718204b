// SPDX-License-Identifier: GPL-3.0-or-later
// The player's side of the server's answers: each reply to where the server reads goes to
// the feed (ServerFeed.h), and what it calls for is written, flushed or corked here; nothing
// is written while the output is suspended.

#include "StreamPlayer.h"

#include "Trace.h"

#include <algorithm>
#include <cstdint>
#include <sys/time.h>
#include <utility>

namespace WaveBld {

namespace {

constexpr std::int64_t kFrame = sizeof(std::int16_t); // bytes per sample

pa_seek_mode_t SeekMode(Seek seek) {
    switch (seek) {
    case Seek::Absolute:
        return PA_SEEK_ABSOLUTE;
    case Seek::OnRead:
        return PA_SEEK_RELATIVE_ON_READ;
    case Seek::Relative:
        break;
    }
    return PA_SEEK_RELATIVE;
}

} // namespace

// What is wanted is written once the server tells where it reads: a sound first uncorks
// the stream, and only the answer to a question asked from here on serves it (Question).
void StreamPlayer::Prepare() {
    if (link_.wanted->clip != nullptr) {
        Uncork();
    }
    link_.state.timing = Wanted(link_.state.timing);
    AskTiming();
}

// One question in flight at a time: its answer serves whatever is wanted by then.
void StreamPlayer::AskTiming() {
    if (link_.state.timing.inFlight) {
        return;
    }
    pa_operation* op = pa_stream_update_timing_info(link_.stream, &StreamPlayer::OnTiming, this);
    link_.state.timing.inFlight = op != nullptr;
    Track(op);
}

void StreamPlayer::OnTiming(pa_stream* stream, int success, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    Link& link = player->link_;
    const Answer answer = Answered(link.state.timing);
    link.state.timing = answer.question;
    if (!answer.fresh) {
        player->AskTiming();
        return;
    }
    const pa_timing_info* t = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (t == nullptr || t->read_index_corrupt || t->write_index_corrupt) {
        if (success && link.wanted) {
            player->AskTiming(); // a write or flush crossed the question: ask again
        }
        return;
    }
    std::optional<Asked> wanted;
    if (link.wanted) {
        wanted = Asked{link.wanted->clip.get(), link.wanted->asked};
    }
    const Told told{t->read_index / kFrame,
                    t->write_index / kFrame,
                    t->sink_usec,
                    player->SinceMade_us(*t),
                    pa_stream_is_suspended(stream) == 1,
                    Clock::now()};
    Turn turn = Take(std::move(link.state), wanted, told);
    link.state = std::move(turn.state);
    player->Act(turn, told.readIndex);
}

// Says what became of what was wanted and hands the server what the turn calls for.
void StreamPlayer::Act(const Turn& turn, std::int64_t readIndex) {
    const bool stop = link_.wanted && link_.wanted->clip == nullptr;
    switch (turn.outcome) {
    case Outcome::Fed:
        break;
    case Outcome::Stands:
        // PipeWire's pulse server goes on answering while the daemon behind it is stopped or
        // hung, and would play whatever it holds, and whatever is written meanwhile, when the
        // daemon resumes.
        if (link_.wanted) {
            Trace("dropped: the output has read nothing for %lld ms",
                  static_cast<long long>(kStandsAfter.count()));
        }
        break;
    case Outcome::Late:
        TraceLate("the server answered", kStartWindow);
        break;
    case Outcome::Suspended:
        Trace("dropped: the output is suspended");
        break;
    case Outcome::Silent:
        Trace("stop: nothing sounds at %lld", static_cast<long long>(readIndex));
        break;
    case Outcome::Written:
        if (turn.cut.atReadIndex) {
            Trace("%s at the read index, %lld", stop ? "silence" : "sound written",
                  static_cast<long long>(readIndex));
        } else {
            Trace("%s at %lld: read index %lld, margin %lld",
                  turn.cut.fades ? "cut" : "sound written", static_cast<long long>(turn.cut.at),
                  static_cast<long long>(readIndex), static_cast<long long>(turn.margin));
        }
        break;
    }
    link_.wanted.reset();
    if (turn.flush) {
        Silence();
    }
    Send(turn.write);
    if (turn.ask) {
        AskTiming(); // learns where the sound landed and notices a server that stops answering
    }
    if (turn.outcome == Outcome::Written) {
        ArmIdle(turn.ahead);
    }
}

// Asks where the server reads while it holds something unread, so an output that stands
// still is noticed while it stands; true when it asked.
bool StreamPlayer::AskWhileUnread() {
    if (!Ready() || link_.corked || !HoldsUnread(link_.state.feed, link_.state.watch.read)) {
        return false;
    }
    AskTiming();
    return true;
}

// How long ago the server made the timing reply, when the stream is playing and its clock is
// this machine's, else 0: a busy machine may have kept the reply, or this thread, waiting
// for several ms.
pa_usec_t StreamPlayer::SinceMade_us(const pa_timing_info& t) const {
    if (!t.playing || !t.synchronized_clocks) {
        return 0;
    }
    return pa_timeval_age(&t.timestamp);
}

void StreamPlayer::TraceLate(const char* what, std::chrono::milliseconds window) const {
    Trace("dropped: asked %lld ms before %s, past the %lld ms start window",
          MsSince(link_.wanted->asked), what, static_cast<long long>(window.count()));
}

// Drops whatever the server holds (a suspended output would play it late on resume).
void StreamPlayer::Silence() {
    link_.state.feed = {};
    if (Ready()) {
        Track(pa_stream_flush(link_.stream, nullptr, nullptr));
    }
}

// Hands the server the samples write names.
void StreamPlayer::Send(const Write& write) {
    if (write.count == 0) {
        return;
    }
    pa_stream_write(link_.stream, link_.state.feed.content.samples.data() + write.from,
                    write.count * kFrame, nullptr, write.at * kFrame, SeekMode(write.seek));
}

// The server asks for more as it reads; what it is given is bounded by where it last said it
// reads, not by what it asks for, so a server that stops is never given more than
// kHeldAhead_us past a read it has told.
void StreamPlayer::OnWriteRequest(pa_stream*, std::size_t, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    StreamState& state = player->link_.state;
    const Write write = NextWrite(state.feed, state.watch.read, kHeldAheadSamples);
    player->Send(write);
    state.feed = Wrote(std::move(state.feed), write);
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
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(IdleAfter(aheadSamples, idleRelease_).count()));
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
