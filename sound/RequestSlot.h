// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where one thread leaves requests for another, only the latest counting: a request not yet
// taken when the next comes is replaced by it. The players and the scratch file's writer
// each take their requests from one.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace WaveBld {

template <class T> class RequestSlot {
public:
    // Held over the slot, and over whatever its owner keeps beside it under the same lock.
    using Lock = std::unique_lock<std::mutex>;

    Lock Hold() { return Lock(mutex_); }

    // Leaves request in place of the one waiting, if any, and wakes the taker.
    void Put(T request) {
        {
            const Lock lock = Hold();
            request_ = std::move(request);
        }
        Wake();
    }
    void Put(const Lock&, T request) { request_ = std::move(request); }

    // The request waiting, if any, taken out of the slot.
    std::optional<T> Take() {
        const Lock lock = Hold();
        return Take(lock);
    }
    std::optional<T> Take(const Lock&) { return std::exchange(request_, std::nullopt); }

    bool Waiting(const Lock&) const { return request_.has_value(); }

    // Wakes whoever waits on the slot, to look at it or at its owner's state.
    void Wake() { wake_.notify_all(); }

    template <class Done> void Wait(Lock& lock, Done done) { wake_.wait(lock, done); }
    template <class Done>
    bool WaitUntil(Lock& lock, std::chrono::steady_clock::time_point until, Done done) {
        return wake_.wait_until(lock, until, done);
    }
    template <class Rep, class Period, class Done>
    bool WaitFor(Lock& lock, std::chrono::duration<Rep, Period> limit, Done done) {
        return wake_.wait_for(lock, limit, done);
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<T> request_;
};

} // namespace WaveBld
