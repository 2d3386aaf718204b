// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the device outputs (the ALSA player, the Windows one) have in common: one thread of the
// player's own owns the device, and the caller's thread only leaves its request in a slot and
// wakes that thread. It never waits for the device, its library or a driver, nor, at the end,
// longer than kEndWait.

#include "Player.h"
#include "RequestSlot.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace WaveBld {

// How long a device player's end waits for its thread: one blocked in the device (an open
// that waits for a reader, a plugin or a driver that hangs) is left behind instead, so the
// process can end.
inline constexpr auto kEndWait = std::chrono::milliseconds(200);

// What the caller's thread and the device's thread share: the latest request, the end asked
// for and told, and a thread that could not start.
class DeviceRequests {
public:
    using Lock = RequestSlot<ClipRef>::Lock;

    // wake wakes the device's thread for a request or the end where that thread waits on
    // something of the system's (an event); empty where it waits on the slot itself.
    explicit DeviceRequests(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

    DeviceRequests(const DeviceRequests&) = delete;
    DeviceRequests& operator=(const DeviceRequests&) = delete;

    // ---- the caller's thread ----

    // Leaves clip for the device's thread in place of a request it has yet to take: a stop
    // after a play silences it, a play after a stop replaces the silence.
    void Post(ClipRef clip) {
        {
            const Lock lock = slot_.Hold();
            if (broken_) {
                return;
            }
            slot_.Put(lock, std::move(clip));
        }
        Wake();
    }
    // No thread to take requests: each is dropped from now on.
    void Broken() {
        const Lock lock = slot_.Hold();
        broken_ = true;
    }
    // Asks the thread to end; true once it has, within limit.
    bool End(std::chrono::milliseconds limit) {
        Lock lock = slot_.Hold();
        quit_ = true;
        Wake();
        return slot_.WaitFor(lock, limit, [this] { return ended_; });
    }

    // ---- the device's thread ----

    // Until the end is asked, hands each request to serve, without the lock; between requests
    // idle runs with the lock held, and may let it go while it works the device or waits.
    template <class Serve, class Idle> void Run(Serve serve, Idle idle) {
        Lock lock = slot_.Hold();
        while (!quit_) {
            if (const auto request = slot_.Take(lock)) {
                lock.unlock();
                serve(request->get());
                lock.lock();
                continue;
            }
            idle(lock);
        }
    }
    // For idle, on a thread woken through the slot: waits for a request or the end, or until.
    void Wait(Lock& lock) {
        slot_.Wait(lock, [&] { return Woken(lock); });
    }
    void WaitUntil(Lock& lock, std::chrono::steady_clock::time_point until) {
        slot_.WaitUntil(lock, until, [&] { return Woken(lock); });
    }
    // The thread has let the device go: the end it was asked for is told.
    void Ended() {
        const Lock lock = slot_.Hold();
        ended_ = true;
        slot_.Wake();
    }

private:
    void Wake() {
        if (wake_) {
            wake_();
        } else {
            slot_.Wake();
        }
    }
    bool Woken(const Lock& lock) const { return quit_ || slot_.Waiting(lock); }

    const std::function<void()> wake_;
    RequestSlot<ClipRef> slot_;
    bool quit_ = false;
    bool ended_ = false;  // the thread has let the device go
    bool broken_ = false; // no thread: requests are dropped
};

// An output's report that tells only changes: a device that fails to open again and again is
// told once. The device's thread's own, or the caller's where that thread could not start.
class ChangeReport {
public:
    explicit ChangeReport(OutputReport report) : report_(std::move(report)) {}

    void operator()(bool usable, const std::string& detail) {
        if (told_ == usable) {
            return;
        }
        told_ = usable;
        if (report_) {
            report_(usable, detail);
        }
    }
    // What was told last: nothing yet, usable or not.
    std::optional<bool> Told() const { return told_; }

private:
    const OutputReport report_;
    std::optional<bool> told_;
};

// What a device output shares with its player (DeviceThreadPlayer): the requests its thread
// takes, and its report. An output derives from it and adds Run, its thread's work.
class DeviceOutput {
public:
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    DeviceRequests& Requests() { return requests_; }
    ChangeReport& Report() { return report_; }

protected:
    // wake as for DeviceRequests.
    explicit DeviceOutput(OutputReport report, std::function<void()> wake = {})
        : requests_(std::move(wake)), report_(std::move(report)) {}
    ~DeviceOutput() = default;

    DeviceRequests requests_; // shared between the caller's thread and the output's
    ChangeReport report_;     // the output's thread's own, once it has started
};

// The player of a device output, which runs on a thread of its own (Output::Run). The output
// is shared with that thread, so either may be gone first: a thread still in the device keeps
// it alive, and the process may end with it blocked there.
template <class Output> class DeviceThreadPlayer final : public Player {
    static_assert(std::is_base_of_v<DeviceOutput, Output>);

public:
    template <class... Args>
    explicit DeviceThreadPlayer(Args&&... args)
        : output_(std::make_shared<Output>(std::forward<Args>(args)...)) {
        try {
            thread_ = std::thread([output = output_] { output->Run(); });
        } catch (const std::system_error& e) {
            output_->Requests().Broken();
            output_->Report()(false, std::string("cannot start the sound thread: ") + e.what());
        }
    }
    ~DeviceThreadPlayer() override {
        if (!thread_.joinable()) {
            return;
        }
        if (output_->Requests().End(kEndWait)) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }

    DeviceThreadPlayer(const DeviceThreadPlayer&) = delete;
    DeviceThreadPlayer& operator=(const DeviceThreadPlayer&) = delete;

    void Play(ClipRef clip) override { output_->Requests().Post(std::move(clip)); }
    void Stop() override { output_->Requests().Post(nullptr); }

private:
    const std::shared_ptr<Output> output_;
    std::thread thread_;
};

} // namespace WaveBld
