// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of play-to-sound time through the Windows audio engine: a bare WASAPI client that
// opens the default device as the WASAPI player does (the same format, flags, buffer and
// write-ahead) and keeps its stream running, and on each "play E" or "play T" line on
// standard input starts that ready-made sound at the next frame it writes, in place of
// whatever plays (a cut with no fade), with no player, core or request slot between.
// bench/wasapi runs it under Wine beside the player, on the same sink.
//
// Usage: wasapi_floor   (answers each play with "ok" once the render thread is told)

#include "Sound.h"

#include <initguid.h>

#include <windows.h>

#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr double kEDot_ms = 80.0;     // ms, 15 wpm, as the player's E
constexpr double kDashDot_ms = 120.0; // ms, 10 wpm, as the player's T
constexpr double kPitch_Hz = 700.0;   // Hz
constexpr int kRate = 44100;          // frames per second
// As the player (WasapiPlayer_windows.cpp): what the stream may hold, and what is kept
// written ahead beyond one engine period.
constexpr REFERENCE_TIME kBuffer_hns = 400'000;   // 40 ms
constexpr UINT32 kAheadMargin = kRate * 5 / 1000; // frames, 5 ms
constexpr DWORD kEventWait_ms = 100;

constexpr WAVEFORMATEX kFormat = {WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
constexpr DWORD kFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                         AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;

int Fail(const char* what, HRESULT hr) {
    std::fprintf(stderr, "wasapi_floor: %s: 0x%08lx\n", what, static_cast<unsigned long>(hr));
    return 1;
}

} // namespace

int main() {
    const WaveBld::ClipRef e = SoundBld::Sound().SoundGen('E', kEDot_ms, kPitch_Hz);
    const WaveBld::ClipRef t = SoundBld::Sound().SoundGen('T', kDashDot_ms, kPitch_Hz);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    HRESULT hr =
        CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                         __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices));
    if (FAILED(hr) || FAILED(hr = devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)) ||
        FAILED(hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                     reinterpret_cast<void**>(&client)))) {
        return Fail("no default device", hr);
    }
    UINT32 period = 0;
    IAudioClient3* client3 = nullptr;
    UINT32 standard = 0, fundamental = 0, shortest = 0, longest = 0;
    if (SUCCEEDED(
            client->QueryInterface(__uuidof(IAudioClient3), reinterpret_cast<void**>(&client3))) &&
        SUCCEEDED(client3->GetSharedModeEnginePeriod(&kFormat, &standard, &fundamental, &shortest,
                                                     &longest)) &&
        SUCCEEDED(client3->InitializeSharedAudioStream(kFlags, shortest, &kFormat, nullptr))) {
        period = shortest;
    } else {
        hr =
            client->Initialize(AUDCLNT_SHAREMODE_SHARED, kFlags, kBuffer_hns, 0, &kFormat, nullptr);
        if (FAILED(hr)) {
            return Fail("Initialize", hr);
        }
        REFERENCE_TIME engine = 0;
        client->GetDevicePeriod(&engine, nullptr);
        period = static_cast<UINT32>(engine * kRate / 10'000'000);
    }
    UINT32 buffer = 0;
    IAudioRenderClient* render = nullptr;
    const HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (FAILED(hr = client->GetBufferSize(&buffer)) ||
        FAILED(hr = client->GetService(__uuidof(IAudioRenderClient),
                                       reinterpret_cast<void**>(&render))) ||
        FAILED(hr = client->SetEventHandle(ready))) {
        return Fail("the stream", hr);
    }
    const UINT32 target = std::min(period + kAheadMargin, buffer);
    std::fprintf(stderr, "wasapi_floor: period %u frames, buffer %u, written ahead %u\n", period,
                 buffer, target);

    std::atomic<const WaveBld::Clip*> asked{nullptr};
    std::atomic<bool> quit{false};
    std::thread thread([&] {
        DWORD task = 0;
        AvSetMmThreadCharacteristicsW(L"Pro Audio", &task);
        const WaveBld::Clip* sound = e.get();
        std::size_t at = e->samples.size(); // where in sound the next frame is; past it: silence
        bool started = false;
        while (!quit) {
            const HANDLE handles[] = {ready, wake};
            WaitForMultipleObjects(2, handles, FALSE, kEventWait_ms);
            if (const WaveBld::Clip* next = asked.exchange(nullptr)) {
                sound = next;
                at = 0;
            }
            UINT32 padding = 0;
            client->GetCurrentPadding(&padding);
            if (padding >= target) {
                continue;
            }
            const UINT32 room = target - padding;
            BYTE* data = nullptr;
            if (FAILED(render->GetBuffer(room, &data))) {
                continue;
            }
            auto* out = reinterpret_cast<std::int16_t*>(data);
            for (UINT32 i = 0; i < room; ++i, ++at) {
                out[i] = at < sound->samples.size() ? sound->samples[at] : std::int16_t{0};
            }
            render->ReleaseBuffer(room, 0);
            if (!started) {
                started = SUCCEEDED(client->Start());
            }
        }
    });
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "play E" || line == "play T") {
            asked = (line.back() == 'E' ? e : t).get();
            SetEvent(wake);
            std::cout << "ok" << std::endl;
        }
    }
    quit = true;
    SetEvent(wake);
    thread.join();
    client->Stop();
    return 0;
}
