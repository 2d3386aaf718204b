// SPDX-License-Identifier: GPL-3.0-or-later
// The slot the players and the scratch file's writer take their requests from.

#include "RequestSlot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Slot = WaveBld::RequestSlot<int>;

TEST(RequestSlot, OnlyTheLatestRequestIsTakenAndOnce) {
    Slot slot;
    EXPECT_FALSE(slot.Take());
    slot.Put(1);
    slot.Put(2);
    EXPECT_EQ(slot.Take(), 2);
    EXPECT_FALSE(slot.Take());
}

TEST(RequestSlot, APutWakesTheThreadWaitingOnIt) {
    Slot slot;
    std::thread taker([&] {
        auto lock = slot.Hold();
        // A hang here, not a speed figure: the put comes at once.
        const bool woken =
            slot.WaitFor(lock, std::chrono::seconds(10), [&] { return slot.Waiting(lock); });
        EXPECT_TRUE(woken);
        EXPECT_EQ(slot.Take(lock), 7);
    });
    slot.Put(7);
    taker.join();
    EXPECT_FALSE(slot.Take());
}

} // namespace
