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
    link_.timing = Wanted(link_.timing);
    AskTiming();
}

// One question in flight at a time: its answer serves whatever is wanted by then.
void StreamPlayer::AskTiming() {
    if (link_.timing.inFlight) {
        return;
    }
    pa_operation* op = pa_stream_update_timing_info(link_.stream, &StreamPlayer::OnTiming, this);
    link_.timing.inFlight = op != nullptr;
    Track(op);
}

void StreamPlayer::OnTiming(pa_stream* stream, int success, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    Link& link = player->link_;
    const Answer answer = Answered(link.timing);
    link.timing = answer.question;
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
    link.sinkBlock_us = std::max({link.sinkBlock_us, t->sink_usec, t->configured_sink_usec});
    link.feed = Locate(std::move(link.feed), t->write_index / kFrame);
    const std::int64_t readIndex = t->read_index / kFrame;
    link.watch = Observe(link.watch, readIndex, HoldsUnread(link.feed, readIndex), Clock::now());
    if (link.watch.stands) {
        // PipeWire's pulse server goes on answering while the daemon behind it is stopped or
        // hung, and would play whatever it holds, and whatever is written meanwhile, when the
        // daemon resumes.
        if (link.wanted) {
            Trace("dropped: the output has read nothing for %lld ms",
                  static_cast<long long>(kStandsAfter.count()));
        }
        link.wanted.reset();
        player->Silence();
        return;
    }
    if (link.wanted) {
        player->Serve(readIndex, t->sink_usec, player->SinceMade_us(*t));
    }
    player->TopUp(readIndex);
}

// Asks where the server reads while it holds something unread, so an output that stands
// still is noticed while it stands; true when it asked.
bool StreamPlayer::AskWhileUnread() {
    if (!Ready() || link_.corked || !HoldsUnread(link_.feed, link_.watch.read)) {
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

// Writes what was asked for, now that the server has told where it reads next. A sound
// that cannot be heard in time (suspended output, a server that answered late) is dropped
// rather than played late.
void StreamPlayer::Serve(std::int64_t readIndex, pa_usec_t sinkLatency_us, pa_usec_t since_us) {
    if (StartExpired(link_.wanted->clip.get(), link_.wanted->asked, Clock::now(), kStartWindow)) {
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
    CutPlan plan = PlanCut(link_.feed.content, readIndex, margin, link_.wanted->clip.get());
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
    link_.feed = Place(std::move(link_.feed), std::move(plan), readIndex);
    TopUp(readIndex);
    // Learns where the sound landed and notices a server that stops answering now.
    AskTiming();
    ArmIdle(link_.feed.content.End() - readIndex);
}

// Drops whatever the server holds (a suspended output would play it late on resume).
void StreamPlayer::Silence() {
    link_.feed = {};
    if (Ready()) {
        Track(pa_stream_flush(link_.stream, nullptr, nullptr));
    }
}

// Writes what the feed calls for next, readIndex being where the server last told it reads.
void StreamPlayer::TopUp(std::int64_t readIndex) {
    const Write write = NextWrite(link_.feed, readIndex, kHeldAheadSamples);
    if (write.count == 0) {
        return;
    }
    pa_stream_write(link_.stream, link_.feed.content.samples.data() + write.from,
                    write.count * kFrame, nullptr, write.at * kFrame, SeekMode(write.seek));
    link_.feed = Wrote(std::move(link_.feed), write);
}

// The server asks for more as it reads; what it is given is bounded by where it last said it
// reads, not by what it asks for, so a server that stops is never given more than
// kHeldAhead_us past a read it has told.
void StreamPlayer::OnWriteRequest(pa_stream*, std::size_t, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    player->TopUp(player->link_.watch.read);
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
