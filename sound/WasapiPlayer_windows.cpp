// SPDX-License-Identifier: GPL-3.0-or-later
#include "WasapiPlayer.h"

#include "DeviceThread.h"
#include "SampleRate.h"
#include "WriteAhead.h"

#include "WasapiCom_windows.h"

#include <audioclient.h>
#include <avrt.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>

namespace WaveBld {

namespace {

using Clock = AudioClock;

constexpr const char* kDescription = "the default sound device";

// What the stream asks the engine to hold at most, in 100 ns units. The player keeps much
// less written ahead (kAheadMargin past an engine period); this only bounds it. Under Wine
// 8 a buffer of 10 or 20 ms changed nothing measurable (bench/wasapi, 20 plays each: quiet
// p50 8.7 and 10.7 ms, under load 24.1 ms and all whole, against 9.0 and 25.1 ms here).
constexpr REFERENCE_TIME kBuffer_hns = 400'000; // 40 ms
// Written ahead beyond one engine period: a new sound waits behind it, and a render thread
// woken this late still finds the engine holding something. Under Wine 8 (10 ms periods),
// bench/wasapi with four spinning processes on two cores, 20 plays each: 1 ms broke a dash
// in the first cuts, 2 ms one E of 20, 5 and 10 ms none; the quiet p50 is 8-18 ms with any
// of them, the stream's own phase against the sound server's weighing more than the margin.
constexpr std::int64_t kAheadMargin = kSampleRate * 5 / 1000; // frames, 5 ms
// Silence ahead of the first sound after the stream opens, so that what a stream that has
// just started does to its first milliseconds befalls silence, never a sound. Some engines
// swallow them (Wine's, reset and started again for each sound, lost the first 4.4 ms of
// every one; started only once it holds its first frames, it loses nothing). Wine's pulse
// driver breaks them up instead: under tests/e2e/wine_e2e.py with a 10 ms lead, the first
// tone after a start-up had a 5-10 ms gap 24 or 39-44 ms after the stream's start in 6 of 46
// runs (in CI too, at 24 ms), with 15 ms written ahead as with 40 ms for the first 300 ms;
// with 50 ms, in none of 16 (0, 2 and 4 spinning processes on 3 cores).
constexpr std::int64_t kLead = kSampleRate * 50 / 1000; // frames, 50 ms
// How late a sound may still play after the render thread was kept from the engine (a busy
// computer, a suspend): as long as the libpulse player waits for a start, 150 ms.
constexpr std::int64_t kLateLimit = kSampleRate * 150 / 1000; // frames
// How long the render thread waits for the engine's event before it looks anyway: an engine
// whose device went away never signals again.
constexpr DWORD kEventWait_ms = 100;

// S16 mono at the library's rate; the engine converts it to its own format.
constexpr WAVEFORMATEX kFormat = {WAVE_FORMAT_PCM, 1, kSampleRate, kSampleRate * 2, 2, 16, 0};
constexpr DWORD kStreamFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK |
                               AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                               AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;

// The stream and everything written to it, owned by the render thread (DeviceThread.h).
// Its thread waits on events: the requests set wake_, made before any request can come.
class WasapiOutput final : public DeviceOutput {
public:
    WasapiOutput(std::chrono::milliseconds idleRelease, OutputReport report)
        : DeviceOutput(std::move(report), [this] { SetEvent(wake_); }),
          idleFrames_(std::max<std::int64_t>(idleRelease.count(), 0) * kSampleRate / 1000),
          wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), watch_(wake_) {}
    ~WasapiOutput() { CloseHandle(wake_); }

    // ---- the render thread ----
    void Run();

private:
    void Serve(const Clip* clip);
    void Idle(DeviceRequests::Lock& lock);
    void FollowDefault();
    bool Open();
    HRESULT Initialize(IAudioClient* client, std::int64_t* period);
    void Fill();
    void Close();

    const std::int64_t idleFrames_;
    const HANDLE wake_; // set for a request, for the end and for a new default device

    // The render thread's own.
    DefaultDeviceWatch watch_;
    Com<IMMDeviceEnumerator> devices_;
    std::string noEngine_;     // why there is no enumerator, when there is none
    Com<IAudioClient> client_; // empty while closed
    Com<IAudioRenderClient> render_;
    HANDLE ready_ = nullptr; // the engine's event: room for another period
    bool started_ = false;
    std::int64_t target_ = 0;    // frames kept written ahead of the engine
    std::int64_t heldAfter_ = 0; // frames the engine held after the last write
    std::optional<WriteAhead> ahead_;
};

void WasapiOutput::Run() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The engine's own scheduling class for audio threads, so a busy computer still wakes
    // this thread within its period; without it, the highest ordinary priority.
    DWORD task = 0;
    const HANDLE mmcss = AvSetMmThreadCharacteristicsW(L"Pro Audio", &task);
    if (mmcss == nullptr) {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    const HRESULT made = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                          __uuidof(IMMDeviceEnumerator), devices_.Out());
    if (FAILED(made)) {
        noEngine_ = Why("cannot reach the Windows audio engine", made);
    } else {
        devices_->RegisterEndpointNotificationCallback(&watch_);
    }
    // Tried once at once, so whether anything can sound is told before the first sound.
    if (Open()) {
        Close();
    }
    requests_.Run([this](const Clip* clip) { Serve(clip); },
                  [this](DeviceRequests::Lock& lock) { Idle(lock); });
    Close();
    if (devices_) {
        devices_->UnregisterEndpointNotificationCallback(&watch_);
        devices_.Reset();
    }
    if (mmcss != nullptr) {
        AvRevertMmThreadCharacteristics(mmcss);
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    requests_.Ended();
}

// Between requests: follows a new default device, then waits for a request, the end or the
// engine's event, and tops the stream up.
void WasapiOutput::Idle(DeviceRequests::Lock& lock) {
    lock.unlock();
    if (watch_.Changed()) {
        FollowDefault();
    }
    const HANDLE handles[] = {wake_, ready_};
    WaitForMultipleObjects(client_ ? 2 : 1, handles, FALSE, client_ ? kEventWait_ms : INFINITE);
    if (client_) {
        Fill();
    }
    lock.lock();
}

// What the engine already holds cannot be taken back: the sound goes from the next frame to
// be written on, and is written at once. A stream opened for the sound first gets a little
// silence.
void WasapiOutput::Serve(const Clip* clip) {
    const bool opening = !client_;
    if (opening && (clip == nullptr || !Open())) {
        return;
    }
    ahead_->Place(clip, opening);
    Fill();
}

// A stream open on the old default is opened again on the new one; what it was playing
// stops there. With no stream open, the next sound finds the new default by itself, and a
// device that appears where there was none is tried at once, so its use is told. Wine 8
// sends no such notice: its one endpoint follows the sound server's default, which moves the
// stream by itself.
void WasapiOutput::FollowDefault() {
    if (client_) {
        Close();
        Open();
    } else if (report_.Told() == false && Open()) {
        Close();
    }
}

// The engine's shortest period where it offers one for this format (IAudioClient3), else
// its default one.
HRESULT WasapiOutput::Initialize(IAudioClient* client, std::int64_t* period) {
    Com<IAudioClient3> client3;
    if (SUCCEEDED(client->QueryInterface(__uuidof(IAudioClient3), client3.Out()))) {
        UINT32 standard = 0, fundamental = 0, shortest = 0, longest = 0;
        if (SUCCEEDED(client3->GetSharedModeEnginePeriod(&kFormat, &standard, &fundamental,
                                                         &shortest, &longest)) &&
            SUCCEEDED(
                client3->InitializeSharedAudioStream(kStreamFlags, shortest, &kFormat, nullptr))) {
            *period = shortest;
            return S_OK;
        }
    }
    const HRESULT hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags, kBuffer_hns, 0,
                                          &kFormat, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    REFERENCE_TIME standard = 0;
    client->GetDevicePeriod(&standard, nullptr);
    *period = standard * kSampleRate / 10'000'000;
    return S_OK;
}

bool WasapiOutput::Open() {
    if (!devices_) {
        report_(false, noEngine_);
        return false;
    }
    Com<IMMDevice> device;
    HRESULT hr = devices_->GetDefaultAudioEndpoint(eRender, eConsole,
                                                   reinterpret_cast<IMMDevice**>(device.Out()));
    if (SUCCEEDED(hr)) {
        hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client_.Out());
    }
    std::int64_t period = 0;
    if (SUCCEEDED(hr)) {
        hr = Initialize(client_.Get(), &period);
    }
    UINT32 buffer = 0;
    if (SUCCEEDED(hr)) {
        hr = client_->GetBufferSize(&buffer);
    }
    if (SUCCEEDED(hr)) {
        hr = client_->GetService(__uuidof(IAudioRenderClient), render_.Out());
    }
    if (SUCCEEDED(hr)) {
        ready_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        hr = ready_ != nullptr ? client_->SetEventHandle(ready_)
                               : HRESULT_FROM_WIN32(GetLastError());
    }
    if (FAILED(hr)) {
        Close();
        report_(false, Why("cannot open the default sound device", hr));
        return false;
    }
    target_ = std::min<std::int64_t>(period + kAheadMargin, buffer);
    heldAfter_ = 0;
    started_ = false;
    ahead_.emplace(target_, kLead, Clock::now());
    report_(true, kDescription);
    return true;
}

// Tops what the engine holds up to target_, from what the core says plays next; the stream
// starts once it holds its first frames.
void WasapiOutput::Fill() {
    UINT32 padding = 0;
    HRESULT hr = client_->GetCurrentPadding(&padding);
    const Clock::time_point now = Clock::now();
    if (SUCCEEDED(hr)) {
        // The engine ran dry: this thread came late. What the engine holds may not be all
        // there is between it and the speaker (Wine's driver hands it on to the sound
        // server), so a thread a little late is only late; a sound is skipped forward only
        // so far that nothing plays later than kLateLimit.
        if (padding == 0 && ahead_->Overdue(now, heldAfter_ + kLateLimit) > 0) {
            ahead_->Stall(now, heldAfter_ + kLateLimit);
        }
        if (ahead_->Idle(idleFrames_)) {
            Close(); // the last sound has played out and idleRelease has passed since
            return;
        }
        const std::int64_t room = target_ - static_cast<std::int64_t>(padding);
        if (room <= 0) {
            return;
        }
        BYTE* data = nullptr;
        hr = render_->GetBuffer(static_cast<UINT32>(room), &data);
        if (SUCCEEDED(hr)) {
            ahead_->NextPeriod(
                std::span(reinterpret_cast<std::int16_t*>(data), static_cast<std::size_t>(room)),
                now);
            hr = render_->ReleaseBuffer(static_cast<UINT32>(room), 0);
            heldAfter_ = padding + room;
        }
        if (SUCCEEDED(hr) && !started_) {
            hr = client_->Start();
            started_ = SUCCEEDED(hr);
        }
    }
    if (FAILED(hr)) {
        Close();
        report_(false, Why("the default sound device failed", hr));
    }
}

void WasapiOutput::Close() {
    if (client_ && started_) {
        client_->Stop();
    }
    render_.Reset();
    client_.Reset();
    if (ready_ != nullptr) {
        CloseHandle(ready_);
        ready_ = nullptr;
    }
    ahead_.reset();
}

} // namespace

std::unique_ptr<Player> MakeWasapiPlayer(std::chrono::milliseconds idleRelease,
                                         OutputReport report) {
    return std::make_unique<DeviceThreadPlayer<WasapiOutput>>(idleRelease, std::move(report));
}

} // namespace WaveBld
