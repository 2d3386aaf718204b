// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the listener hears through a sound server's stream, whatever the server: what the
// stream holds from the read index on and how much of it is written, where the next write
// goes and how it is placed, how far ahead of the read index a write lands, which answer of
// the server may serve a sound, how long a sound may wait to start, when an idle stream is
// corked, when a server that stops answering is given up and when an output stands still. Values
// and functions only: the player that talks to the server moves the samples these name and tells
// where the server reads. Positions are absolute sample indices of the stream, as in Cut.h.

#include "Clip.h"
#include "Cut.h"
#include "SampleRate.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace WaveBld {

inline constexpr std::uint64_t kUsecPerMsec = 1000; // µs in a ms

// What the server holds of a sound ahead of its read index, fed as it reads: long enough that
// a busy machine does not let it run dry in the middle of a tone, and no longer, as a server
// that stops in the middle of a sound plays what it holds when it resumes. A new sound still
// starts at once, because it replaces what is held instead of queuing behind it.
inline constexpr std::uint64_t kHeldAhead_us = 250 * kUsecPerMsec;
inline constexpr std::int64_t kHeldAheadSamples = kHeldAhead_us * kSampleRate / 1'000'000;

// How far ahead of the server's read index a write of its own place goes while the sink holds
// enough not to read before the write arrives: the write's own way to the server.
inline constexpr std::uint64_t kWriteMargin_us = 2 * kUsecPerMsec;
// A sink that holds less than this reads its next block soon, maybe before a write sent now
// arrives (a busy machine delays the write by several ms), and a sink that cannot take back
// what it has read then plays the old sound over the place of the write.
inline constexpr std::uint64_t kNextReadSoon_us = 20 * kUsecPerMsec;
// A sink that tells a shorter latency, or none (PipeWire's pulse server tells none), still
// reads blocks this long: PipeWire one graph period, 128 samples (2.9 ms) for the stream's
// kPipeWireBuffer_us (pactl shows node.latency 236/44100, which PipeWire rounds down to a
// power of two); PulseAudio's null sink under a 1 ms recorder about 1 ms. bench/latency: the
// PipeWire cut p50 / p95 14.9 / 16.6 ms with 8 ms here and a write margin besides, 8.0 / 10.0
// ms with one period alone (load 7.3), the cut clean in both; the cut floor's native PipeWire
// stream 5.0 / 7.0 ms.
inline constexpr std::uint64_t kShortBlock_us = (128 * 1'000'000 + kSampleRate - 1) / kSampleRate;
// A block no longer than this is written past; a sink with a longer buffer is one that takes
// back what it has read (hardware sinks do), and a cut is not put off by its whole buffer.
inline constexpr std::uint64_t kLongestBlock_us = 100 * kUsecPerMsec;

// How long a play may wait for the server, for a stream opened again after a drop or for the
// answer that tells where to write it; a sound that cannot start by then is dropped, not
// played late. A local server answers well within it.
inline constexpr auto kStartWindow = std::chrono::milliseconds(150);
// How long a play asked for before the player's first stream is open may wait for it: a busy
// machine may take hundreds of ms to start a program and open its stream, and the first
// sound is better late than lost. Once open, the stream's server has been seen; one opened
// again after a drop is that of a server that hung or went, and a play waits no longer than
// kStartWindow for it.
inline constexpr auto kFirstOpenWindow = std::chrono::milliseconds(1000);
// An output that reads nothing of what the server holds this long has stopped: longer than
// any sink waits between two reads.
inline constexpr auto kStandsAfter = std::chrono::milliseconds(300);

// A server that leaves a request unanswered this long is taken as stopped or hung: plays are
// dropped from then on ...
inline constexpr auto kStallAfter = std::chrono::milliseconds(100);
// ... and after this long the connection is dropped, so nothing it still holds plays late.
inline constexpr auto kReplyTimeout = std::chrono::milliseconds(500);
// A connection not made within this long is dropped; the next play connects afresh.
inline constexpr auto kConnectTimeout = std::chrono::seconds(3);

using FeedClock = std::chrono::steady_clock;
using Since = std::optional<FeedClock::time_point>; // when it began; nullopt: it is not so

// Whether a server whose oldest request not yet answered was sent at unanswered has stalled
// by now: a play is dropped rather than handed to a server that would play it whenever it
// wakes.
bool Stalled(Since unanswered, FeedClock::time_point now);
// Whether the connection is dropped by now: a request unanswered for kReplyTimeout, or a
// connection begun at connecting and not made within kConnectTimeout.
bool AnswerOverdue(Since unanswered, FeedClock::time_point now);
bool ConnectOverdue(Since connecting, FeedClock::time_point now);

// What the stream holds and how much of it is written: one value, dropped whole when the
// server's buffer is.
struct Feed {
    StreamContent content;      // what the stream holds from the read index on
    std::int64_t writeFrom = 0; // samples of content before the last write's start
    std::int64_t fed = 0;       // samples of content in the stream so far
    bool baseKnown = false;     // false until the server tells where content landed
};

// How a write is placed in the stream.
enum class Seek {
    Absolute, // at a stream index
    OnRead,   // at the server's read index, wherever it is when the write arrives
    Relative, // right after the write before
};

// The samples of a feed's content to write next: count samples from content.samples[from],
// placed by seek (at, a stream index, for Absolute). count 0: nothing to write.
struct Write {
    std::size_t from = 0;
    std::size_t count = 0;
    Seek seek = Seek::Relative;
    std::int64_t at = 0;
};

// The feed once the server has told its write index (samples): the content's base, unknown
// since a write at the read index, is where that write landed.
Feed Locate(Feed feed, std::int64_t writeIndex);

// Whether the stream holds samples of the feed not yet read at readIndex.
bool HoldsUnread(const Feed& feed, std::int64_t readIndex);

// The feed once plan (from PlanCut over feed.content at readIndex) replaces what it holds:
// the next write starts where the plan's samples go, or where the old content's feeding
// stopped, if that is short of them, so the stream holds no gap; nothing of it is written yet.
Feed Place(Feed feed, CutPlan plan, std::int64_t readIndex);

// What to write next, so the stream holds the content up to heldAhead samples past readIndex,
// where the server last told it reads: the first write of a placement takes up to heldAhead
// samples from its start; the rest waits for the server to tell where the first landed and
// then goes on as it reads, never more than heldAhead past a read it has told.
Write NextWrite(const Feed& feed, std::int64_t readIndex, std::int64_t heldAhead);

// The feed once write is handed to the server.
Feed Wrote(Feed feed, const Write& write);

// Where a write of its own place goes, in samples past the read index the server told:
// beyond the block the sink may read before the write arrives. Past that block, the sink reads
// the write's place no sooner than one block after its next read, time enough for a write on
// this machine. sinkLatency_us: what the sink held then; sinkBlock_us: the longest latency the
// sink has told, about what it reads at once (not the latency the stream is configured for: a
// sink reads blocks of the shortest latency any of its streams and recorders asks for, and a
// configured 50 ms put every cut 50 ms off); since_us: how long ago the server told it, all of
// which the server may have read meanwhile (an answer older than the start window serves
// nothing, so no more than that counts).
std::int64_t WriteMargin(std::uint64_t sinkLatency_us, std::uint64_t sinkBlock_us,
                         std::uint64_t since_us);

// How long a sound asked for may wait to start: the first stream open or not yet.
std::chrono::milliseconds StartWindow(bool openedOnce);
// Whether a sound asked at asked can no longer start in time; a stop (nullptr) always can:
// silence late is still silence.
bool StartExpired(const Clip* sound, FeedClock::time_point asked, FeedClock::time_point now,
                  std::chrono::milliseconds window);

// How long after a write, with aheadSamples of it still to play, an idle stream is corked.
std::chrono::microseconds IdleAfter(std::int64_t aheadSamples, std::chrono::milliseconds idle);

// The one question for where the server reads that may be in flight, and whether its answer
// may serve what is wanted: only the answer to a question asked after the sound was may. An
// answer already on its way may have left a server that stopped right after, which would play
// the sound whenever it wakes; one asked before an uncork was answered for the corked stream.
struct Question {
    bool inFlight = false;
    bool stale = false; // asked before what is wanted now
};
// A sound or a stop is wanted: the question in flight, if any, no longer serves it.
Question Wanted(Question question);
// The answer has come: fresh, it serves what is wanted; stale, the question is asked again.
struct Answer {
    Question question;
    bool fresh = false;
};
Answer Answered(Question question);

// Where the server read at its last answer, since when, and whether the stream held unread
// samples then; stands: it held some and read none of them for kStandsAfter.
struct ReadWatch {
    std::int64_t read = 0;
    FeedClock::time_point moved;
    bool unreadBefore = false;
    bool stands = false;
};
// The watch once the server answers that it reads at readIndex, holdsUnread telling whether
// the stream holds samples there not yet read. An output that stands has what it holds
// dropped, and nothing written, until it reads again.
ReadWatch Observe(ReadWatch watch, std::int64_t readIndex, bool holdsUnread,
                  FeedClock::time_point now);

// What the player knows of one stream between the server's answers.
struct StreamState {
    Feed feed;
    Question timing;
    ReadWatch watch;
    std::uint64_t sinkBlock_us = 0; // the longest latency the sink told: what it reads at once
};

// A sound (a stop: nullptr) waiting for the server to tell where it reads, and when it was
// asked for.
struct Asked {
    const Clip* sound = nullptr;
    FeedClock::time_point at;
};

// One fresh answer of the server: where it reads and writes (samples), what its sink held, how
// long ago it was made (0 when unknown), whether the output is
// suspended, and when it came.
struct Told {
    std::int64_t readIndex = 0;
    std::int64_t writeIndex = 0;
    std::uint64_t sinkLatency_us = 0;
    std::uint64_t since_us = 0;
    bool suspended = false;
    FeedClock::time_point now;
};

// What became of what was wanted at an answer.
enum class Outcome {
    Fed,       // nothing was wanted: what sounds is fed on
    Stands,    // the output stands: what it holds, and what was wanted, dropped
    Late,      // the sound was asked for longer ago than the start window: dropped
    Suspended, // the output is suspended: what it holds, and what was wanted, dropped
    Silent,    // a stop while nothing sounds: nothing to do
    Written,   // the sound, or the silence of a stop, is written where cut says
};

// An answer taken: the state after it, and what the player does with the server. What was
// wanted is done with, whatever the outcome.
struct Turn {
    StreamState state;
    Outcome outcome = Outcome::Fed;
    bool flush = false;      // drop what the server holds
    Write write;             // from state.feed.content; count 0: none
    bool ask = false;        // ask where the server reads again, to learn where the write landed
    std::int64_t ahead = 0;  // Written: samples still to play, for IdleAfter
    std::int64_t margin = 0; // Written: samples past the read index a write of its own place goes
    CutPlan cut;             // Written: where it goes (its content moved into the feed)
};
// Takes a fresh answer of the server, with what is wanted, if anything. An output that stands
// has what it holds dropped, and with it what is wanted; a sound asked for longer ago than the
// start window is dropped, and so is what a suspended output is asked for, with what it holds;
// else what is wanted is cut in (PlanCut) past the read index by the write margin. Then the
// next write: the first of a cut takes up to kHeldAheadSamples from where it goes, the rest
// reach no further than kHeldAheadSamples past the read index told.
Turn Take(StreamState state, const std::optional<Asked>& wanted, const Told& told);

} // namespace WaveBld
