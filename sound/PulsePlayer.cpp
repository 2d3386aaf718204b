// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulsePlayer.h"

#include "AlsaPlayer.h"
#include "Output.h"
#include "SampleRate.h"
#include "StreamPlayer.h"
#include "Trace.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace WaveBld {

namespace {

// A loop whose thread has not run this long after it was started never will: a thread
// starts within microseconds.
constexpr auto kLoopStartLimit = std::chrono::seconds(1);

std::string WithError(const char* what, int error) {
    return std::string(what) + " (" + std::strerror(error) + ")";
}

} // namespace

StreamPlayer::StreamPlayer(std::chrono::milliseconds idleRelease, bool withFallback,
                           PlayerName name)
    : idleRelease_(idleRelease), withFallback_(withFallback), name_(std::move(name)) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        Degrade(WithError("no event descriptor", errno));
        return;
    }
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        Degrade("libpulse has no loop");
        return;
    }
    api_ = pa_threaded_mainloop_get_api(loop_);
    wake_ = api_->io_new(api_, wakeFd_, PA_IO_EVENT_INPUT, &StreamPlayer::OnWake, this);
    tick_ = api_->time_new(api_, nullptr, &StreamPlayer::OnTick, this);
    idle_ = api_->time_new(api_, nullptr, &StreamPlayer::OnIdle, this);
    Wake(); // connect as soon as the loop runs, so the first sound need not wait for it
    // The loop runs on libpulse's own thread: the caller's thread (the window's) never waits
    // for the server.
    // libpulse does not tell when its thread could not be made (it takes pthread_create's
    // error for success), so the loop is started only once it has taken its first wake-up.
    auto lock = requests_.Hold();
    if (pa_threaded_mainloop_start(loop_) < 0 ||
        !requests_.WaitFor(lock, kLoopStartLimit, [this] { return loopAlive_; })) {
        lock.unlock();
        Degrade(WithError("cannot start the sound thread", EAGAIN));
        return;
    }
    running_ = true;
}

StreamPlayer::~StreamPlayer() {
    if (loop_ != nullptr && !running_) {
        // A loop libpulse took for started but that never ran has no thread to stop: stopping
        // or freeing it would wait on whatever thread took that thread's place. Left as it is.
        ::close(wakeFd_);
        return;
    }
    if (running_) {
        pa_threaded_mainloop_lock(loop_);
        link_.contextFailed = false; // nothing is handed to a fallback on the way out
        Drop();
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
    }
    if (api_ != nullptr) {
        api_->io_free(wake_);
        api_->time_free(tick_);
        api_->time_free(idle_);
    }
    if (loop_ != nullptr) {
        pa_threaded_mainloop_free(loop_);
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

// No sound server will ever be reached: sounds go to the fallback from now on, or nowhere.
// Either is said once, on standard error, with why.
void StreamPlayer::Degrade(const std::string& why) {
    broken_ = true;
    if (Fallback(why) == nullptr) {
        TellOutput(Output::None, why);
    }
}

// The ALSA player, made the first time no server can take a sound; why: what became of the
// server, said together with what becomes of ALSA. A player without a fallback gives
// nullptr.
Player* StreamPlayer::Fallback(const std::string& why) {
    if (!withFallback_) {
        return nullptr;
    }
    std::call_once(fallbackMade_, [&] {
        fallbackOwned_ = MakeAlsaPlayer(idleRelease_, [why](bool usable, const std::string& d) {
            TellOutput(usable ? Output::Alsa : Output::None,
                       why + (usable ? "; playing through the " : "; ") + d);
        });
        fallback_ = fallbackOwned_.get();
    });
    return fallback_;
}

// Only the latest request counts: a stop after a play silences it, a play after a stop
// replaces the silence.
void StreamPlayer::Post(Request request) {
    if (broken_) {
        if (Player* fallback = fallback_) {
            if (request.clip != nullptr) {
                fallback->Play(std::move(request.clip));
            } else {
                fallback->Stop();
            }
        }
        return;
    }
    requests_.Put(std::move(request));
    Wake();
}

void StreamPlayer::Wake() const {
    const std::uint64_t one = 1;
    // Cannot block (non-blocking eventfd) and cannot usefully fail: the counter only
    // overflows after 2^64 - 1 unread wake-ups.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void StreamPlayer::OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
    auto* player = static_cast<StreamPlayer*>(self);
    if (!player->loopAlive_) {
        const auto lock = player->requests_.Hold();
        player->loopAlive_ = true;
        player->requests_.Wake();
    }
    player->TakeRequest();
}

void StreamPlayer::TakeRequest() {
    std::optional<Request> request = requests_.Take();
    if (link_.context == nullptr) {
        Connect();
    }
    if (!request) {
        return;
    }
    if (link_.context == nullptr) { // refused at once
        link_.wanted = std::move(request);
        ServerAbsent();
        return;
    }
    // A server that has left a request unanswered gets nothing more: it would play it
    // late, whenever it wakes up.
    if (Stalled(Unanswered(), Clock::now())) {
        Trace("dropped: the server has not answered for %lld ms", MsSince(link_.sent.front().at));
        return;
    }
    link_.wanted = std::move(request);
    ArmTick();
    if (Ready()) {
        Prepare();
    }
}

void StreamPlayer::Connect() {
    pa_proplist* properties = pa_proplist_new();
    const std::string& name = name_.name.empty() ? program_invocation_short_name : name_.name;
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name.c_str());
    if (!name_.id.empty()) {
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, name_.id.c_str());
    }
    if (!name_.icon.empty()) {
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, name_.icon.c_str());
    }
    link_.context = pa_context_new_with_proplist(api_, name.c_str(), properties);
    pa_proplist_free(properties);
    if (link_.context == nullptr) {
        return;
    }
    pa_context_set_state_callback(link_.context, &StreamPlayer::OnContextState, this);
    link_.connectStarted = Clock::now();
    // No autospawn: a trainer must not start a sound server of its own.
    if (pa_context_connect(link_.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Drop();
        return;
    }
    ArmTick();
}

void StreamPlayer::OnContextState(pa_context* context, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        player->Track(pa_context_get_server_info(context, &StreamPlayer::OnServerInfo, self));
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        Trace("connection failed");
        player->link_.contextFailed = true;
        player->DropSoon();
        break;
    default:
        break;
    }
}

// Which server this is decides the buffer the stream asks for.
void StreamPlayer::OnServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    player->link_.pipeWire = info != nullptr && info->server_name != nullptr &&
                             std::strstr(info->server_name, "PipeWire") != nullptr;
    player->OpenStream();
}

void StreamPlayer::OpenStream() {
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kSampleRate), 1};
    // A trainer is a game in the server's sense: its sound answers the learner's keys at
    // once, and is the program's whole content. Not "event": desktops turn event sounds
    // down or off with the system's alert sounds, and the trainer would go silent; not
    // "music" or "video": a server corks those for a call, and the exercise would run on
    // unheard; not "a11y": that is a screen reader's speech, which others give way to.
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    if (!name_.icon.empty()) {
        pa_proplist_sets(properties, PA_PROP_MEDIA_ICON_NAME, name_.icon.c_str());
    }
    link_.stream =
        pa_stream_new_with_proplist(link_.context, "Morse", &format, nullptr, properties);
    pa_proplist_free(properties);
    if (link_.stream == nullptr) {
        DropSoon();
        return;
    }
    pa_stream_set_state_callback(link_.stream, &StreamPlayer::OnStreamState, this);
    pa_stream_set_write_callback(link_.stream, &StreamPlayer::OnWriteRequest, this);
    pa_stream_set_suspended_callback(link_.stream, &StreamPlayer::OnSuspended, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(
        pa_usec_to_bytes(link_.pipeWire ? kPipeWireBuffer_us : kHeldAhead_us, &format));
    // No prebuffering: the stream runs from its first sound on and goes on through silence
    // until it is idle long enough to be corked, so the first element of a sound is never
    // clipped.
    attr.prebuf = 0;
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // Corked until it is known whether a sound waits for it (see OnStreamState).
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(link_.stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        DropSoon();
        return;
    }
    link_.corked = true;
}

void StreamPlayer::OnStreamState(pa_stream* stream, void* self) {
    auto* player = static_cast<StreamPlayer*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        Trace("stream open on %s", player->link_.pipeWire ? "PipeWire" : "PulseAudio");
        player->link_.connectStarted.reset();
        player->link_.everReady = true;
        // A sound that waited for the first stream is served as one asked now.
        if (!std::exchange(player->openedOnce_, true) && player->link_.wanted) {
            Trace("the sound asked %lld ms before the first stream opened starts now",
                  MsSince(player->link_.wanted->asked));
            player->link_.wanted->asked = Clock::now();
        }
        TellOutput(Output::Server, "");
        if (std::exchange(player->onFallback_, false)) {
            player->fallback_.load()->Stop();
        }
        // A sound asked for while the stream opened starts as one after idle does; with none,
        // the stream runs in silence, so the first key is written into a running stream,
        // until it is idle long enough to be corked.
        if (player->link_.wanted) {
            player->Prepare();
        } else {
            player->Uncork();
            player->ArmIdle(0);
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        Trace("stream failed");
        player->DropSoon();
        break;
    default:
        break;
    }
}

bool StreamPlayer::Ready() const {
    return link_.stream != nullptr && pa_stream_get_state(link_.stream) == PA_STREAM_READY;
}

// No server took the connection: what is wanted goes to the fallback, which answers for
// sound until a server does.
void StreamPlayer::ServerAbsent() {
    Player* fallback = Fallback("no sound server");
    if (fallback == nullptr) {
        return;
    }
    onFallback_ = true;
    if (link_.wanted) {
        Trace("no server: to ALSA");
        if (link_.wanted->clip != nullptr) {
            fallback->Play(std::move(link_.wanted->clip));
        } else {
            fallback->Stop();
        }
        link_.wanted.reset();
    }
}

namespace {

PlayerName& DefaultName() {
    static PlayerName name;
    return name;
}

} // namespace

void NamePulsePlayer(PlayerName name) {
    DefaultName() = std::move(name);
}

Player& PulsePlayer() {
    static StreamPlayer player(kIdleRelease, true, DefaultName());
    return player;
}

std::unique_ptr<Player> MakePulsePlayer(std::chrono::milliseconds idleRelease, PlayerName name) {
    return std::make_unique<StreamPlayer>(idleRelease, false, std::move(name));
}

} // namespace WaveBld
