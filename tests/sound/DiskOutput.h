// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a recording of what a sound server played: raw native 16-bit mono samples, appended
// as they arrive. Waits poll the file against a deadline.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

class DiskOutput {
public:
    explicit DiskOutput(std::string path) : path_(std::move(path)) {}

    std::vector<std::int16_t> Samples() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> samples(raw.size() / 2);
        std::copy_n(raw.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    std::size_t Count() const { return Samples().size(); }

    // Polls until done(samples) holds; false when the deadline passes first.
    bool WaitFor(const std::function<bool(const std::vector<std::int16_t>&)>& done,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            if (done(Samples())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done(Samples());
    }

    // Waits until the output holds at least n samples past from.
    bool WaitForGrowth(std::size_t from, std::size_t n) const {
        return WaitFor([&](const auto& s) { return s.size() >= from + n; });
    }

private:
    std::string path_;
};

// Positions where needle starts within hay, from index from on.
inline std::vector<std::size_t> FindAll(const std::vector<std::int16_t>& hay,
                                        const std::vector<std::int16_t>& needle,
                                        std::size_t from = 0) {
    std::vector<std::size_t> at;
    auto it = hay.begin() + std::min(from, hay.size());
    while ((it = std::search(it, hay.end(), needle.begin(), needle.end())) != hay.end()) {
        at.push_back(static_cast<std::size_t>(it - hay.begin()));
        ++it;
    }
    return at;
}
