// SPDX-License-Identifier: GPL-3.0-or-later
// The limits on a server that stops answering: every request the player sends is tracked
// until the server answers it, a tick checks them (ServerFeed.h says when a play is late and
// when the connection is given up), and the connection is dropped whole.

#include "StreamPlayer.h"

#include "Trace.h"

#include <chrono>
#include <sys/time.h>

namespace WaveBld {

// When the oldest request the server has not answered was sent, if any.
Since StreamPlayer::Unanswered() const {
    return link_.sent.empty() ? Since() : link_.sent.front().at;
}

void StreamPlayer::Track(pa_operation* op) {
    if (op != nullptr) {
        link_.sent.push_back({op, Clock::now()});
        ArmTick();
    }
}

void StreamPlayer::ArmTick(pa_usec_t delay_us) {
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, delay_us);
    api_->time_restart(tick_, &when);
}

void StreamPlayer::OnTick(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    static_cast<StreamPlayer*>(self)->CheckLimits();
}

void StreamPlayer::CheckLimits() {
    const auto now = Clock::now();
    while (!link_.sent.empty() &&
           pa_operation_get_state(link_.sent.front().op) != PA_OPERATION_RUNNING) {
        pa_operation_unref(link_.sent.front().op);
        link_.sent.pop_front();
    }
    const auto window = StartWindow(openedOnce_);
    if (link_.wanted && StartExpired(link_.wanted->clip.get(), link_.wanted->asked, now, window)) {
        TraceLate(Ready() ? "the server answered" : "the stream opened", window);
        link_.wanted.reset();
    }
    if (ConnectOverdue(link_.connectStarted, now)) {
        Trace("connection dropped: not made within %lld ms",
              static_cast<long long>(std::chrono::milliseconds(kConnectTimeout).count()));
        link_.dropWanted = true;
    }
    if (AnswerOverdue(Unanswered(), now)) {
        Trace("connection dropped: the server has not answered for %lld ms",
              MsSince(link_.sent.front().at));
        link_.dropWanted = true;
    }
    if (link_.dropWanted) {
        Drop();
    }
    const bool watching = AskWhileUnread();
    if (link_.wanted || link_.connectStarted || !link_.sent.empty() || watching) {
        ArmTick();
    } else {
        api_->time_restart(tick_, nullptr);
    }
}

// Called from libpulse's own callbacks, where the objects must not be released yet.
void StreamPlayer::DropSoon() {
    link_.dropWanted = true;
    ArmTick(0);
}

// Ends the connection, and with it whatever the server still holds or has not yet read;
// the next play connects afresh. Nothing pending survives it.
void StreamPlayer::Drop() {
    if (link_.contextFailed && !link_.everReady) {
        ServerAbsent();
    }
    for (const Sent& sent : link_.sent) {
        pa_operation_cancel(sent.op);
        pa_operation_unref(sent.op);
    }
    api_->time_restart(idle_, nullptr);
    if (link_.stream != nullptr) {
        pa_stream_set_state_callback(link_.stream, nullptr, nullptr);
        pa_stream_set_write_callback(link_.stream, nullptr, nullptr);
        pa_stream_set_suspended_callback(link_.stream, nullptr, nullptr);
        pa_stream_disconnect(link_.stream);
        pa_stream_unref(link_.stream);
    }
    if (link_.context != nullptr) {
        pa_context_set_state_callback(link_.context, nullptr, nullptr);
        pa_context_disconnect(link_.context);
        pa_context_unref(link_.context);
    }
    link_ = {};
}

} // namespace WaveBld
