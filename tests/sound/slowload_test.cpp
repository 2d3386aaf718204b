// SPDX-License-Identifier: GPL-3.0-or-later
// A libpulse that takes seconds to load (a stand-in on LD_LIBRARY_PATH whose constructor
// sleeps) never holds back the thread that builds the window, even where that thread needs
// the dynamic loader's lock, and the program goes on without sound.

#include "PulsePlayer.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

bool WaitForFile(const std::string& path, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What building a window does now and then: a thread-local object with a destructor, met for
// the first time, registers the destructor under the loader's lock.
std::string& FreshThreadLocal() {
    thread_local std::string text("first use");
    return text;
}

TEST(SlowLibrary, LoadingNeverHoldsBackTheCaller) {
    ASSERT_NE(std::getenv("LD_LIBRARY_PATH"), nullptr);
    const TempDir marks;
    ::setenv("SLOW_LIBRARY_MARKS", marks.path().c_str(), 1);
    testing::internal::CaptureStderr();
    {
        const auto player = WaveBld::MakePulsePlayer(WaveBld::kIdleRelease);
        // The library's constructor is running somewhere now.
        ASSERT_TRUE(WaitForFile(marks / "started", std::chrono::seconds(10)));
        EXPECT_FALSE(FreshThreadLocal().empty());
        EXPECT_FALSE(std::filesystem::exists(marks / "returned"))
            << "the caller waited for the slow library's constructor";
        player->Stop();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no sound: libpulse.so.0 takes over"), std::string::npos) << said;
}

} // namespace
