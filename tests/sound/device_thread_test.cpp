// SPDX-License-Identifier: GPL-3.0-or-later
// What the device outputs share, with an output of the test's own in place of a device: the
// requests and their wake, the report that tells only changes, and the player that owns the
// device's thread and waits at most kEndWait for it.

#include "DeviceThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

using WaveBld::ClipRef;
using WaveBld::DeviceRequests;

// Opened once by the test; whoever waits on it goes on from then.
class Gate {
public:
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    // A hang, not a speed figure: what is waited for comes at once, or not at all.
    bool PassWithin(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, limit, [this] { return open_; });
    }
    bool IsOpen() {
        const std::lock_guard lock(mutex_);
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// What the test's output was handed and did, kept apart from it so the test can look after
// the player, and the output with it, is gone.
struct Log {
    std::mutex mutex;
    std::vector<ClipRef> served;
    Gate start; // the output's thread waits here before it takes any request
    Gate took;  // opened by the output's thread once it has served a request
    Gate ended; // opened by the output's thread once its run has ended
};

// An output whose device is the log: it serves each request into it and, like a device that
// hangs, waits for the log's gate before it takes the first.
class LogOutput final : public WaveBld::DeviceOutput {
public:
    explicit LogOutput(std::shared_ptr<Log> log) : DeviceOutput(nullptr), log_(std::move(log)) {}

    void Run() {
        log_->start.Pass();
        requests_.Run(
            [this](const WaveBld::Clip* clip) {
                {
                    const std::lock_guard lock(log_->mutex);
                    log_->served.push_back(
                        clip == nullptr ? nullptr : std::make_shared<WaveBld::Clip>(*clip));
                }
                log_->took.Open();
            },
            [this](DeviceRequests::Lock& lock) { requests_.Wait(lock); });
        log_->ended.Open();
        requests_.Ended();
    }

private:
    const std::shared_ptr<Log> log_;
};

using LogPlayer = WaveBld::DeviceThreadPlayer<LogOutput>;

ClipRef Tone(int dotSamples) {
    return std::make_shared<const WaveBld::Clip>(WaveBld::Clip{{1, 2, 3}, dotSamples});
}

TEST(DeviceThread, AReportTellsOnlyChanges) {
    std::vector<std::pair<bool, std::string>> told;
    WaveBld::ChangeReport report(
        [&](bool usable, const std::string& detail) { told.emplace_back(usable, detail); });
    EXPECT_FALSE(report.Told());
    report(false, "no device");
    report(false, "no device again");
    report(true, "the device");
    report(true, "the device again");
    report(false, "gone");
    const std::vector<std::pair<bool, std::string>> expected = {
        {false, "no device"}, {true, "the device"}, {false, "gone"}};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(report.Told(), false);
}

TEST(DeviceThread, APostAndTheEndWakeThroughTheOutputsWakeAndNothingAfterBrokenDoes) {
    int wakes = 0;
    DeviceRequests requests([&] { ++wakes; });
    const ClipRef first = Tone(1);
    requests.Post(first);
    EXPECT_EQ(wakes, 1);
    requests.Broken();
    requests.Post(Tone(2));
    EXPECT_EQ(wakes, 1);

    // Served on this thread: the request posted before the break is the one left, and the
    // end asked from idle ends the run.
    std::vector<const WaveBld::Clip*> served;
    int idles = 0;
    requests.Run([&](const WaveBld::Clip* clip) { served.push_back(clip); },
                 [&](DeviceRequests::Lock& lock) {
                     ++idles;
                     lock.unlock();
                     EXPECT_FALSE(requests.End(0ms)); // nothing has told the end yet
                     lock.lock();
                 });
    EXPECT_EQ(served, std::vector<const WaveBld::Clip*>{first.get()});
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(wakes, 2);
    requests.Ended();
    EXPECT_TRUE(requests.End(0ms));
}

TEST(DeviceThread, AStopAfterAPlaySilencesIt) {
    const auto log = std::make_shared<Log>();
    {
        LogPlayer player(log);
        player.Play(Tone(1));
        player.Stop();
        log->start.Open();
        // Requests still waiting at the end are dropped: the player ends once one is served.
        ASSERT_TRUE(log->took.PassWithin(10s));
    }
    ASSERT_TRUE(log->ended.PassWithin(10s));
    const std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->served, std::vector<ClipRef>{nullptr});
}

TEST(DeviceThread, APlayAfterAStopReplacesTheSilence) {
    const auto log = std::make_shared<Log>();
    {
        LogPlayer player(log);
        player.Stop();
        player.Play(Tone(7));
        log->start.Open();
        // Requests still waiting at the end are dropped: the player ends once one is served.
        ASSERT_TRUE(log->took.PassWithin(10s));
    }
    ASSERT_TRUE(log->ended.PassWithin(10s));
    const std::lock_guard lock(log->mutex);
    ASSERT_EQ(log->served.size(), 1u);
    ASSERT_NE(log->served[0], nullptr);
    EXPECT_EQ(log->served[0]->dotSamples, 7);
}

TEST(DeviceThread, TheEndLeavesAThreadStuckInTheDeviceBehindAfterTheEndWait) {
    const auto log = std::make_shared<Log>();
    const auto before = std::chrono::steady_clock::now();
    {
        LogPlayer player(log);
        player.Play(Tone(1));
    }
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, WaveBld::kEndWait);
    // A hang, not a speed figure: the end gives up after kEndWait whatever the thread does.
    EXPECT_LT(waited, 10s);
    EXPECT_FALSE(log->ended.IsOpen());

    // The thread left behind still has its output: let go, it ends without a request served,
    // the end having come first.
    log->start.Open();
    ASSERT_TRUE(log->ended.PassWithin(10s));
    const std::lock_guard lock(log->mutex);
    EXPECT_TRUE(log->served.empty());
}

} // namespace
