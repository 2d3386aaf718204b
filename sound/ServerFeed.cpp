// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerFeed.h"

#include <algorithm>
#include <utility>

namespace WaveBld {

// Samples go in back to back, so the content's base lies fed samples before the write index: index
// 10000 with 3000 fed gives 7000. A base already known is kept.
Feed Locate(Feed feed, std::int64_t writeIndex) {
    if (!feed.baseKnown) {
        feed.content.base = writeIndex - feed.fed;
        feed.baseKnown = true;
    }
    return feed;
}

bool HoldsUnread(const Feed& feed, std::int64_t readIndex) {
    return feed.baseKnown && feed.content.End() > readIndex;
}

// The old fed end and oldUnfed are taken first, because replacing the content moves the base they
// are measured from.
Feed Place(Feed feed, CutPlan plan, std::int64_t readIndex) {
    // The old content is fed only so far ahead: what it has not been fed of it up to the
    // write goes with the write.
    const std::int64_t oldFedEnd = feed.content.base + feed.fed;
    const bool oldUnfed = !feed.content.samples.empty() && oldFedEnd < plan.at;
    feed.content = KeepUnread(feed.content, readIndex, std::move(plan.content));
    // With old content fed to 3000 and a cut at 3500, writing starts at 3000 and sends the 500 old
    // samples too. The max keeps writeFrom from going negative when the new base is already past
    // 3000.
    const std::int64_t writeAt =
        plan.atReadIndex || !oldUnfed ? plan.at : std::max(oldFedEnd, feed.content.base);
    feed.writeFrom = writeAt - feed.content.base;
    feed.fed = feed.writeFrom;
    feed.baseKnown = !plan.atReadIndex;
    return feed;
}

// A feed still at writeFrom has sent nothing of its placement, so a first write of count 0 leaves
// the next one first as well.
Write NextWrite(const Feed& feed, std::int64_t readIndex, std::int64_t heldAhead) {
    Write write;
    write.from = static_cast<std::size_t>(feed.fed);
    const bool first = feed.fed == feed.writeFrom;
    if (!first && !feed.baseKnown) {
        return write; // where the first write landed is not told yet
    }
    const std::int64_t fedEnd = feed.content.base + feed.fed;
    // With heldAhead 11000, a read at 5000 and 14000 fed, a later write has room for 2000.
    const std::int64_t room = first ? heldAhead : readIndex + heldAhead - fedEnd;
    // Room can be negative, and cast unsigned it would become a huge count.
    write.count = static_cast<std::size_t>(
        std::max<std::int64_t>(std::min(feed.content.End() - fedEnd, room), 0));
    if (first) {
        write.seek = feed.baseKnown ? Seek::Absolute : Seek::OnRead;
        write.at = feed.baseKnown ? fedEnd : 0;
    }
    return write;
}

Feed Wrote(Feed feed, const Write& write) {
    feed.fed += static_cast<std::int64_t>(write.count);
    return feed;
}

// A latency of 30 ms told 5 ms ago leaves 25 ms held, so the margin is 5 + 2 = 7 ms. A latency and
// block of 10 ms leave 5 ms, under the 20 ms limit, so it is 5 + 10 = 15 ms.
std::int64_t WriteMargin(std::uint64_t sinkLatency_us, std::uint64_t sinkBlock_us,
                         std::uint64_t since_us) {
    since_us = std::min<std::uint64_t>(since_us, std::chrono::microseconds(kStartWindow).count());
    const std::uint64_t block_us = std::clamp(sinkBlock_us, kShortBlock_us, kLongestBlock_us);
    // The comparison guards the unsigned subtraction against wrapping.
    const std::uint64_t holds_us = sinkLatency_us > since_us ? sinkLatency_us - since_us : 0;
    const std::uint64_t margin_us =
        since_us + (holds_us < kNextReadSoon_us ? block_us : kWriteMargin_us);
    return static_cast<std::int64_t>(margin_us) * kSampleRate / 1'000'000;
}

bool Stalled(Since unanswered, FeedClock::time_point now) {
    return unanswered && now - *unanswered > kStallAfter;
}

bool AnswerOverdue(Since unanswered, FeedClock::time_point now) {
    return unanswered && now - *unanswered > kReplyTimeout;
}

bool ConnectOverdue(Since connecting, FeedClock::time_point now) {
    return connecting && now - *connecting > kConnectTimeout;
}

std::chrono::milliseconds StartWindow(bool openedOnce) {
    return openedOnce ? kStartWindow : kFirstOpenWindow;
}

bool StartExpired(const Clip* sound, FeedClock::time_point asked, FeedClock::time_point now,
                  std::chrono::milliseconds window) {
    return sound != nullptr && now > asked + window;
}

// Half a second of samples ahead and an idle time of 200 ms give 700 ms; a negative count adds
// nothing.
std::chrono::microseconds IdleAfter(std::int64_t aheadSamples, std::chrono::milliseconds idle) {
    const std::int64_t ahead_us = std::max<std::int64_t>(aheadSamples, 0) * 1'000'000 / kSampleRate;
    return std::chrono::microseconds(ahead_us) + idle;
}

Question Wanted(Question question) {
    question.stale = question.inFlight;
    return question;
}

Answer Answered(Question question) {
    return {Question{}, !question.stale};
}

ReadWatch Observe(ReadWatch watch, std::int64_t readIndex, bool holdsUnread,
                  FeedClock::time_point now) {
    // Samples that newly arrive restart the clock too, or the idle time before them at the same
    // index would count as standing.
    if (readIndex != watch.read || (holdsUnread && !watch.unreadBefore)) {
        watch.read = readIndex;
        watch.moved = now;
        watch.stands = false;
    } else if (holdsUnread && now - watch.moved > kStandsAfter) {
        watch.stands = true;
    }
    watch.unreadBefore = holdsUnread;
    return watch;
}

Turn Take(StreamState state, const std::optional<Asked>& wanted, const Told& told) {
    Turn turn;
    state.sinkBlock_us = std::max(state.sinkBlock_us, told.sinkLatency_us);
    // Locating comes before the watch, since HoldsUnread answers false while the base is unknown.
    state.feed = Locate(std::move(state.feed), told.writeIndex);
    state.watch =
        Observe(state.watch, told.readIndex, HoldsUnread(state.feed, told.readIndex), told.now);
    // The order decides: a standing output wins over everything, and a late sound leaves what is
    // playing untouched.
    if (state.watch.stands) {
        turn.outcome = Outcome::Stands;
    } else if (wanted && StartExpired(wanted->sound, wanted->at, told.now, kStartWindow)) {
        turn.outcome = Outcome::Late;
    } else if (wanted && told.suspended) {
        turn.outcome = Outcome::Suspended;
    } else if (wanted) {
        turn.margin = WriteMargin(told.sinkLatency_us, state.sinkBlock_us, told.since_us);
        turn.cut = PlanCut(state.feed.content, told.readIndex, turn.margin, wanted->sound);
        if (turn.cut.write) {
            turn.outcome = Outcome::Written;
            state.feed = Place(std::move(state.feed), std::move(turn.cut), told.readIndex);
            // The samples now belong to the feed; the plan's other fields stay readable for the
            // caller.
            turn.cut.content = {};
            turn.ask = true;
        } else {
            turn.outcome = Outcome::Silent;
        }
    }
    turn.flush = turn.outcome == Outcome::Stands || turn.outcome == Outcome::Suspended;
    if (turn.flush) {
        // The emptied feed has no known base, so the write below gets count 0.
        state.feed = {};
    }
    turn.write = NextWrite(state.feed, told.readIndex, kHeldAheadSamples);
    state.feed = Wrote(std::move(state.feed), turn.write);
    // Read before state is moved out on the next line.
    turn.ahead = state.feed.content.End() - told.readIndex;
    turn.state = std::move(state);
    return turn;
}

} // namespace WaveBld
